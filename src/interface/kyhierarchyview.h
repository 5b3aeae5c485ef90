#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidget>

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("interface/kymenu.h")

class KyHierarchyItem;
class KyMenu;
class KyNode;

// The scene's nodes as a tree by parent and child. Six switches decide which kinds of node get a
// row; a node that fails them keeps a row that cannot be selected while one of its descendants
// passes, so the path down to every shown node stays visible. The view follows the scene through
// its signals and catches up through one posted event, however many signals came; the rows'
// selection and the scene's selection follow each other both ways.
class KYCORE_EXPORT KyHierarchyView : public QTreeWidget
{
    Q_OBJECT
    friend class KyHierarchyRenameDelegate;

public:
    enum KyHierarchyVis { VisShown = 0, VisChildShown = 1, VisHidden = 2 };
    Q_ENUM(KyHierarchyVis)
    // The event type of the deferred refresh.
    enum : int { RefreshEvent = 1004 };

    explicit KyHierarchyView(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyHierarchyView() override;

    KyHierarchyVis itemVisibility(const KyNode* node) const;
    // Column 0 takes the larger of the visible width less the narrow columns and what the rows of
    // the last rebuild need.
    void resizeColumn();
    // A negative column turns sorting off and brings back the order in which the rows were made.
    void setSorting(int column, Qt::SortOrder order);

    bool event(QEvent* event) override;
    // What a drag from the list carries: the nodes of the selected rows in list order but the
    // bones; null when none is left. The rows handed over are not asked.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

public slots:
    void refresh();
    void showFigures(bool onOff);
    void showObjects(bool onOff);
    void showCameras(bool onOff);
    void showLights(bool onOff);
    void showWarpFields(bool onOff);
    void showHidden(bool onOff);
    void setParentInPlace(bool onOff);
    void expandAll();
    void closeAll();
    void expandSelected();
    void closeSelected();
    bool showingFigures() const;
    bool showingObjects() const;
    bool showingCameras() const;
    bool showingLights() const;
    bool showingWarpFields() const;
    bool showingHidden() const;
    bool parentInPlace() const;

signals:
    // Just before the context menu pops up; node is the one of the row under the pointer, or null.
    void contextMenuAboutToShow(KyMenu* menu, KyNode* node);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QStringList mimeTypes() const override;

private slots:
    void addNode(KyNode* node);
    void updateNode();
    void updateItems();
    void blockRefresh();
    void unblockRefresh();
    void updateSelection();
    void updateListSelection();
    void renameItem(QTreeWidgetItem* row, int column, const QString& text);
    void itemClicked(QTreeWidgetItem* row, const QPoint& point, int column);
    void contextMenu(QTreeWidgetItem* row, const QPoint& point, int column);

private:
    void initialize();
    void connectNode(KyNode* node);
    void setSwitch(bool& value, bool onOff);
    void post(bool evenWhenBlocked);
    void performPending();
    void buildList();
    // Lists the node and its subtree, depth first, for the rebuild to judge and make rows of.
    void buildTreeRecurse(int parent, KyNode* node, int depth);
    // Whether the node's own kind (or, when hidden, show hidden) gives it a selectable row.
    bool passesSwitches(const KyNode* node) const;
    void refreshSelection();
    void refreshItems();
    bool canDrop(const QTreeWidgetItem* row, const QList<KyNode*>& nodes) const;
    // Whether the drag carries nodes and began in this process: another program's bytes are never
    // decoded, whatever they hold.
    static bool isNodeDrag(const QDropEvent* event);
    QList<KyHierarchyItem*> rows() const;

    struct Private;
    std::unique_ptr<Private> d;
};
