#pragma once

#include "kyobjexport.h"

#include <QtWidgets/QComboBox>

// The scale presets of the OBJ option pages, named after the programs whose files are read or
// written. Import and export offer the same list but for the one program whose files are only
// written; the entry indexes of the export list are KyObjExport's presets.
class KyPresetBox : public QComboBox, public KyObjExport
{
    Q_OBJECT
public:
    enum Purpose { Import, Export };

    explicit KyPresetBox(Purpose purpose, QWidget* parent = nullptr, const char* name = nullptr);
    ~KyPresetBox() override;
};
