#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidgetItem>

#include <memory>

class KyContentFolder;

// One folder of the folder tree. Its children are read one level ahead of what is shown: a root
// reads its own at once, and opening an item reads those of its children, so that every visible
// item shows whether it opens.
class KYCORE_EXPORT KyFolderListViewItem : public QTreeWidgetItem
{
public:
    KyFolderListViewItem(QTreeWidget* parent, KyContentFolder* folder);
    KyFolderListViewItem(KyFolderListViewItem* parent, KyContentFolder* folder);
    ~KyFolderListViewItem() override;

    KyContentFolder* getFolder() const;
    bool childrenLoaded() const;
    // Reads the folder's sub-folders into child items, once.
    void loadChildren();
    // Opening first reads the children of every child.
    void setOpen(bool open);
    // Reads this item's picture and those of the items below it again.
    void refreshIcons();

private:
    void init(KyContentFolder* folder);

    struct Private;
    std::unique_ptr<Private> d;
};
