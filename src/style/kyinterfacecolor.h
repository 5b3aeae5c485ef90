#pragma once

#include <QtGui/QColor>
#include <QtCore/QString>

// A colour of the interface that the user may change: its name is its settings key and its name in
// colour expressions; current is the value in use, the user's or else the definition's default.
struct KyInterfaceColor
{
    QString name;
    QString description;
    QColor current;
    QColor defaultColor;
};
