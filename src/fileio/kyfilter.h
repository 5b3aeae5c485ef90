#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// One named filter of a file dialog: its description and its extensions, each without the point.
struct KyFilter
{
    QString description;
    QStringList extensions;
};

// The filters of a KyFileFilter, which owns them.
using KyFilterList = QList<KyFilter*>;
