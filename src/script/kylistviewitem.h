#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtGui/QPixmap>

#include <memory>

Q_MOC_INCLUDE("script/kylistview.h")

class KyListView;
class KyListViewItemWrapper;
class QTreeWidgetItem;

// The script object of a row of a script's list view, at the top level or under another row, with
// the id it was made with (-1 when none was given). The row belongs to its list view, and the
// object lives as long as the row does: the slots that hand out a row hand out this same object.
// Once the row is destroyed (deleted, the list cleared, the view gone) the object answers empty
// values and does nothing, and goes when no script refers to it any more. A row taken out of its
// parent with removeItem is the object's until it is inserted again.
class KYCORE_EXPORT KyListViewItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dragEnabled READ isDragEnabled WRITE setDragEnabled)
    Q_PROPERTY(bool dropEnabled READ isDropEnabled WRITE setDropEnabled)
    Q_PROPERTY(bool expandable READ isExpandable WRITE setExpandable)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen)
    Q_PROPERTY(bool selectable READ isSelectable WRITE setSelectable)
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool multiLinesEnabled READ isMultiLinesEnabled WRITE setMultiLinesEnabled)
    Q_PROPERTY(int id READ getId)

public:
    KyListViewItem(KyListView* parent, int id);
    KyListViewItem(KyListViewItem* parent, int id);
    ~KyListViewItem() override;

    // The row; null once it is destroyed.
    QTreeWidgetItem* getItem() const;
    // The row's wrapper tells the object that the row is being destroyed.
    void itemGone();

    bool isDragEnabled() const;
    void setDragEnabled(bool enabled);
    bool isDropEnabled() const;
    void setDropEnabled(bool enabled);
    bool isExpandable() const;
    void setExpandable(bool expandable);
    bool isOpen() const;
    void setOpen(bool open);
    bool isSelectable() const;
    void setSelectable(bool selectable);
    bool isSelected() const;
    void setSelected(bool selected);
    bool isVisible() const;
    void setVisible(bool visible);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isMultiLinesEnabled() const;
    void setMultiLinesEnabled(bool enabled);
    int getId() const;

public slots:
    QString text(int column) const;
    void setText(int column, const QString& text);
    KyListViewItem* firstChild() const;
    KyListViewItem* nextSibling() const;
    KyListViewItem* parent() const;
    KyListViewItem* itemAbove() const;
    KyListViewItem* itemBelow() const;
    // Makes the row a child of this one, first among its children; a row never goes under itself
    // or one of its own children.
    void insertItem(KyListViewItem* newChild);
    // Takes a child row out, without destroying it.
    void removeItem(KyListViewItem* item);
    // 0 for a row at the top level.
    int depth() const;
    void setPixmap(int column, const QPixmap& pixmap);
    QPixmap pixmap(int column) const;
    QString key(int column, bool ascending) const;
    // Negative, zero or positive as this row's key sorts before, with or after the other's.
    int compare(KyListViewItem* i, int col, bool ascending) const;
    void sortChildItems(int column, bool ascending);
    int childCount() const;
    // The list view the row is in, as a script object; none for a row in no list view.
    KyListView* listView() const;
    // Sorts the children as the list view sorts.
    void sort();
    // Moves the row after a sibling.
    void moveItem(KyListViewItem* after);
    void startRename(int col);
    void setRenameEnabled(int col, bool b);
    bool renameEnabled(int col) const;
    // Destroys a child row; nothing for a row that is no child of this one.
    void deleteItem(KyListViewItem* item);

protected:
    // For a subclass that makes its own row with attach.
    explicit KyListViewItem(int id);
    void attach(KyListViewItemWrapper* item);

private:
    void setFlag(Qt::ItemFlag flag, bool on);
    // Takes the row out of its parent or list view; the object then owns it.
    void take();

    struct Private;
    std::unique_ptr<Private> d;
};
