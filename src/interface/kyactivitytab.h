#pragma once

#include <QtCore/QString>

// One tab of the activity bar: where it starts and how wide it is in bar coordinates, and the
// label of the layout it stands for.
struct KyActivityTab
{
    int x = 0;
    int width = 0;
    QString label;
};
