#pragma once

#include <QtCore/QString>

#include <memory>
#include <vector>

class KyNode;
class QTreeWidgetItem;

// One bone of a figure as the BVH dialogs, the bone maps and the exporter see it.
struct CSkelHeader
{
    // The label for the importer, the object name for the export dialog.
    QString name;
    // The joint name written to a BVH file for this bone.
    QString exportName;
    int depth = 0;
    KyNode* node = nullptr;
    bool exportFlag = true;
    QTreeWidgetItem* item = nullptr;
};

using CSkelHeaderList = std::vector<std::unique_ptr<CSkelHeader>>;
