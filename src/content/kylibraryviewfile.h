#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QListWidgetItem>

class KyContentFile;
class QListWidget;
class QPainter;
class QStyleOptionViewItem;

// One content file in the file view of the library pane. It does not own its file: the folder or
// category that listed it does.
class KYCORE_EXPORT KyLibraryViewFile : public QListWidgetItem
{
public:
    enum : int { Rtti = int(0x88881234) };

    KyLibraryViewFile(KyContentFile* file, QListWidget* view, QListWidgetItem* after, bool largeIcon);
    ~KyLibraryViewFile() override;

    int rtti() const { return Rtti; }
    KyContentFile* getFile() const;
    // The text as drawn: with "*" in front for new content.
    QString paintedText() const;
    // Draws the entry in its cell of the view, through the style's library icon primitives.
    void paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QListWidget* view) const;

private:
    KyContentFile* m_file;
};
