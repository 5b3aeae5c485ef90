#pragma once

#include "script/kyscrollview.h"

#include <QtCore/QPoint>

Q_MOC_INCLUDE("script/kylistviewitem.h")

class KyListViewItem;
class QTreeWidget;
class QTreeWidgetItem;

// The scripts' list view of rows in columns and trees. Its signals and slots hand scripts the
// script object of a row (KyListViewItem), or none. A script that connects to a name without a
// signature hears the form declared last. Writing a mode outside its enumeration changes nothing.
class KYCORE_EXPORT KyListView : public KyScrollView
{
    Q_OBJECT
    Q_PROPERTY(int columns READ getColumns)
    Q_PROPERTY(int childCount READ getChildCount)
    Q_PROPERTY(int treeStepSize READ getTreeStepSize WRITE setTreeStepSize)
    Q_PROPERTY(int itemMargin READ getItemMargin WRITE setItemMargin)
    Q_PROPERTY(int sortColumn READ getSortColumn WRITE setSortColumn)
    Q_PROPERTY(int selectionMode READ getSelectionMode WRITE setSelectionMode)
    Q_PROPERTY(int resizeMode READ getResizeMode WRITE setResizeMode)
    Q_PROPERTY(int defaultRenameAction READ getDefaultRenameAction WRITE setDefaultRenameAction)
    Q_PROPERTY(int sortOrder READ getSortOrder WRITE setSortOrder)
    Q_PROPERTY(bool rootIsDecorated READ getRootIsDecorated WRITE setRootIsDecorated)
    Q_PROPERTY(bool showSortIndicator READ getShowSortIndicator WRITE setShowSortIndicator)
    Q_PROPERTY(bool showToolTips READ getShowToolTips WRITE setShowToolTips)
    Q_PROPERTY(bool allColumnsShowFocus READ getAllColumnsShowFocus WRITE setAllColumnsShowFocus)

public:
    enum KSSelectionMode { Single = 0, Multi = 1, Extended = 2, NoSelection = 3 };
    Q_ENUM(KSSelectionMode)
    enum KSResizeMode { NoColumn = 0, AllColumns = 1, LastColumn = 2 };
    Q_ENUM(KSResizeMode)
    enum KSRenameAction { Accept = 0, Reject = 1 };
    Q_ENUM(KSRenameAction)
    // The matching of findItem's third argument.
    enum KSComparisonFlags { CaseSensitive = 0x1, BeginsWith = 0x2, EndsWith = 0x4, Contains = 0x8, ExactMatch = 0x10 };
    Q_ENUM(KSComparisonFlags)

    explicit KyListView(KyWidget* parent);
    ~KyListView() override;

    QTreeWidget* treeWidget() const;
    // The script object of a script's list view: the one made with it while it lives, else a new
    // one; none for no view.
    static KyListView* of(QTreeWidget* view);
    // Whether a row can hold text in that column: the toolkit makes room for every column up to it.
    static bool isColumn(int column);

    int getColumns() const;
    int getChildCount() const;
    int getTreeStepSize() const;
    void setTreeStepSize(int size);
    int getItemMargin() const;
    void setItemMargin(int margin);
    int getSortColumn() const;
    void setSortColumn(int column);
    int getSelectionMode() const;
    void setSelectionMode(int mode);
    int getResizeMode() const;
    void setResizeMode(int mode);
    int getDefaultRenameAction() const;
    void setDefaultRenameAction(int action);
    int getSortOrder() const;
    void setSortOrder(int order);
    bool getRootIsDecorated() const;
    void setRootIsDecorated(bool decorated);
    bool getShowSortIndicator() const;
    void setShowSortIndicator(bool show);
    bool getShowToolTips() const;
    void setShowToolTips(bool show);
    bool getAllColumnsShowFocus() const;
    void setAllColumnsShowFocus(bool show);

public slots:
    // The new column's index.
    int addColumn(const QString& label);
    void removeColumn(int index);
    void setColumnText(int index, const QString& label);
    QString columnText(int index) const;
    void setColumnAlignment(int column, int align);
    int columnAlignment(int column) const;
    void setColumnWidth(int column, int w);
    int columnWidth(int c) const;
    void ensureItemVisible(KyListViewItem* item);
    void clearSelection();
    void setSelectionAnchor(KyListViewItem* item);
    KyListViewItem* currentItem() const;
    void setCurrentItem(KyListViewItem* item);
    // The selected row in single selection; none in another mode.
    KyListViewItem* selectedItem() const;
    bool isSelected(KyListViewItem* item) const;
    void setSelected(KyListViewItem* item, bool selected);
    void setOpen(KyListViewItem* item, bool open);
    bool isOpen(KyListViewItem* item) const;
    KyListViewItem* firstChild() const;
    // The last row shown, the deepest of the last open rows.
    KyListViewItem* lastItem() const;
    void setSorting(int column);
    void setSorting(int column, bool ascending);
    void sort();
    // The first row whose text in the column is the text exactly, case and all.
    KyListViewItem* findItem(const QString& text, int column) const;
    // The first row matching as the KSComparisonFlags say; none of them, or CaseSensitive alone,
    // matches exactly.
    KyListViewItem* findItem(const QString& text, int column, int compare) const;
    bool isRenaming() const;
    void hideColumn(int column);
    void clear();
    void deleteItem(KyListViewItem* item);

signals:
    void selectionChanged(KyListViewItem* item);
    void selectionChanged();
    void currentChanged(KyListViewItem* item);
    void clicked(KyListViewItem* item, const QPoint& pos, int column);
    void clicked(KyListViewItem* item);
    void pressed(KyListViewItem* item, const QPoint& pos, int column);
    void pressed(KyListViewItem* item);
    void doubleClicked(KyListViewItem* item, const QPoint& pos, int column);
    void returnPressed(KyListViewItem* item);
    void spacePressed(KyListViewItem* item);
    void rightButtonClicked(KyListViewItem* item, const QPoint& pos, int column);
    void rightButtonPressed(KyListViewItem* item, const QPoint& pos, int column);
    void mouseButtonPressed(int button, KyListViewItem* item, const QPoint& pos, int column);
    void mouseButtonClicked(int button, KyListViewItem* item, const QPoint& pos, int column);
    void contextMenuRequested(KyListViewItem* item, const QPoint& pos, int column);
    void expanded(KyListViewItem* item);
    void collapsed(KyListViewItem* item);
    void itemRenamed(KyListViewItem* item, int column);
    void itemRenamed(KyListViewItem* item, int column, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KyListView(QTreeWidget* view);
    // The row of a script's item in this view; null for none or a row of another view.
    QTreeWidgetItem* rowOf(KyListViewItem* item) const;
    bool isEditing() const;
};
