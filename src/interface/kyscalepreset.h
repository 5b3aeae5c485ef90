#pragma once

#include <QtCore/QString>

// A named unit scale: the factor (1 is 100 %) and whether the Y and Z axes swap.
struct KyScalePreset
{
    QString name;
    float value = 1.0f;
    bool swapYZ = false;
};
