#pragma once

#include <QtCore/QString>

// One level as the settings dialog edits it; the order of the list is the levels' new order.
struct KyDynLodLevelItem
{
    QString nameAtOpen;
    int indexAtOpen = 0;
    QString name;
    bool deleted = false;
};
