#pragma once

#include "kypresetbox.h"

class QGridLayout;
class QLineEdit;
class QString;
class QWidget;

// The first two rows that the OBJ import page and the export page's Basic tab share: the preset
// box and the scale field in percent, each behind its label, on a grid of three columns whose
// margin and spacing are the interface style's first custom metric. The labels come translated
// in the page's own context.
struct KyObjScaleRows
{
    QGridLayout* grid = nullptr;
    KyPresetBox* preset = nullptr;
    QLineEdit* scale = nullptr;
    // The style metric, for the page's own boxes.
    int margin = 0;

    static KyObjScaleRows build(QWidget* page, KyPresetBox::Purpose purpose, const QString& presetLabel,
                                const char* presetName, const QString& scaleLabel, const char* scaleName);
};
