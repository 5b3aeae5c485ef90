#pragma once

#include "base/kytsharedpointer.h"

#include <QtCore/QList>

class KyContentFile;
class KyContentFolder;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;

// What the folder views decide about content dragged onto one of their folders: whether the
// folder takes every file of the drag, and the files a drop hands on. The content types count
// only from drags that began in this process.
class KyFolderDrop
{
public:
    KyFolderDrop() = delete;

    // The files the drag carries, each standing alone for a location; empty when the drag is of
    // no content type, comes from elsewhere, or its list is empty or broken.
    static QList<KyTSharedPointer<KyContentFile>> files(const QDropEvent* event);
    // The same of the drag's data alone, whoever began the drag.
    static QList<KyTSharedPointer<KyContentFile>> files(const QMimeData* data);
    // Whether the target takes the drag: it carries files and the target can move each of them.
    static bool accepts(const QDropEvent* event, KyContentFolder* target);
    // Takes a drag into the view when it carries content at all; each folder decides on the move.
    static void enter(QDragEnterEvent* event);
    // Accepts or refuses the drop on the target; the files it hands on, none when refused.
    static QList<KyTSharedPointer<KyContentFile>> drop(QDropEvent* event, KyContentFolder* target);
};
