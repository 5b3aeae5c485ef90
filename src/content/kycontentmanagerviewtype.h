#pragma once

#include <QtCore/QMetaType>

// How the content browser shows the library: the folders as a list, as a tree, or the categories.
enum KyContentManagerViewType {
    FolderListViewType = 0,
    FolderTreeViewType = 1,
    CategoryViewType = 2
};

Q_DECLARE_METATYPE(KyContentManagerViewType)
