#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtWidgets/QTreeWidgetItem>

#include <memory>

class KyActionMenu;
class KyActionMgr;
class KyPaneMgr;
class KyToolBar;
class QTreeWidget;

// A row of the customize dialog's lists. It stands for a piece of the live interface, fills its
// columns from it when made, and writes it back when applied: its own work, then its children,
// then its next sibling, so a whole list is rebuilt in the order of its rows. A new row goes
// first among its siblings, so builders make a list's rows from the last to the first.
class KYCORE_EXPORT KyLVCustomItem : public QTreeWidgetItem
{
public:
    // The type codes; every row of these lists has the bit CustomItemBit.
    enum TypeCode {
        CustomItemBit = 0x1000,
        ActionGroupType = 0x1000,
        MainMenuType = 0x1001,
        BarType = 0x1002,
        PaneMenuType = 0x1003,
        MenuEntryBits = 0x1100,
        MenuSubmenuType = 0x1101,
        MenuSeparatorType = 0x1102,
        MenuActionType = 0x1103,
        MenuCustomActionType = 0x1104,
        ToolbarSeparatorType = 0x1105,
        ToolbarActionType = 0x1106,
        ToolbarCustomActionType = 0x1107,
        ActionItemBits = 0x1200,
        ActionType = 0x1201,
        CustomActionType = 0x1202,
        ActivityType = 0x1300,
        ActivityActionListType = 0x1301,
        ActivityToolbarListType = 0x1302,
        ActivityEntryBits = 0x1310,
        ActivityActionType = 0x1310,
        ActivityCustomActionType = 0x1311,
        ActivitySeparatorType = 0x1312,
        ActivityToolbarType = 0x1320
    };

    ~KyLVCustomItem() override;

    // Writes the row back into the live interface, then its children where it holds any, then
    // hands on to its next sibling.
    virtual void apply() = 0;
    // Applies the first child of this row's kind; the others follow through their siblings.
    void applyChildren();
    // Applies the next sibling of this row's kind. The walk along a list of siblings is a loop,
    // so a long list does not nest one call per row.
    void applyNext();

    // What drags name the row by: unique in the run, never given to another row.
    quint64 getRowId() const;
    // The live row of that identifier among the view's own rows; null for any other.
    static KyLVCustomItem* findRow(const QTreeWidget* view, quint64 rowId);
    // Whether the item carries the bit of these rows (a row of another kind does not).
    static bool isCustomItem(const QTreeWidgetItem* item);
    // Whether row is item itself or one of its descendants: a row never moves into itself.
    static bool isWithin(const QTreeWidgetItem* row, const QTreeWidgetItem* item);
    // Takes the row from wherever it stands and puts it at that index of parent's children (of
    // the view's top-level rows for a null parent), counted after the row was taken.
    static void moveRow(QTreeWidgetItem* row, QTreeWidget* view, QTreeWidgetItem* parent, int index);
    // Puts the row just after anchor, among anchor's siblings.
    static void moveRowAfter(QTreeWidgetItem* row, QTreeWidgetItem* anchor);

    // The main window's managers; null without a main window.
    static KyActionMgr* getActionMgr();
    static KyPaneMgr* getPaneMgr();

protected:
    // Put first among the top-level rows of the view, or first among the parent's children.
    KyLVCustomItem(QTreeWidget* view, int type);
    KyLVCustomItem(QTreeWidgetItem* parent, int type);

    // The menu text of the action of that class, of the custom action of that name; empty for
    // one the action manager does not know.
    static QString actionMenuText(const QString& className);
    static QString customActionMenuText(const QString& name);
    // Applies the children with the menu (the toolbar) current. Anything thrown meanwhile ends in
    // the warning, the stack back at its depth before; what was inserted before it stays.
    void applyChildrenInto(KyActionMenu* menu, const char* failure);
    void applyChildrenOnto(KyToolBar* toolbar, const char* failure);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
