#pragma once

#include <QtCore/QString>

// One category row as the interface of the content library reads it.
struct KyCategoriesTableStruct
{
    int index = -1;
    int active = 1;
    int deleted = 0;
    int icon = 0;
    QString name;
    int parentIndex = -1;
    QString storeName;
};
