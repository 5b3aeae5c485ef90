#pragma once

#include <QtCore/QString>

class KyMorph;

// A morph control point of a template and the morph of the figure it drives.
struct CMSelPointData
{
    QString name;
    int x = 0;
    int y = 0;
    KyMorph* morph = nullptr;
    bool hover = false;
};
