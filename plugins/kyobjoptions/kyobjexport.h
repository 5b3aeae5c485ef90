#pragma once

#include <QtCore/QObject>

// Scopes the scale presets of the OBJ export page; the option tabs and the preset box share it.
class KyObjExport
{
    Q_GADGET
public:
    enum ExportPreset {
        Custom = 0,
        Blender,
        Cirrane,
        Cinema4D,
        Movrane,
        Facetta,
        Lightwave,
        Max,
        Maya,
        Mirai,
        Modo,
        Shapequill,
        Poser,
        Silo,
        Xsi
    };
    Q_ENUM(ExportPreset)
};
