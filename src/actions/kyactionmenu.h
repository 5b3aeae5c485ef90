#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <memory>

Q_MOC_INCLUDE("actions/kyactionmenuitem.h")
Q_MOC_INCLUDE(<QtWidgets/QMenu>)

class KyActionMenuItem;
class KyActionMgr;
class QDomDocument;
class QDomElement;
class QMenu;

// A menu of the interface as an ordered list of items that name actions, custom actions,
// separators and sub-menus. The menu fills one toolkit menu from the list (the main menu fills
// the menu bar instead) and rebuilds it once for any number of changes, through a posted event,
// or at once when the menu is about to show out of date. A Pane menu lists every pane action by
// itself and cannot be edited.
class KYCORE_EXPORT KyActionMenu : public QObject
{
    Q_OBJECT
    friend class KyActionMgr;

public:
    enum MenuType { Custom = 0, Pane = 1 };
    Q_ENUM(MenuType)

    KyActionMenu();
    explicit KyActionMenu(MenuType type);
    // A Custom menu with copies of the other's items, sub-menus copied deeply.
    KyActionMenu(const KyActionMenu& other);
    ~KyActionMenu() override;

    MenuType getMenuType() const;
    bool isLocked() const;

    // Inserts the item that an element of the interface file describes, with its sub-tree.
    void insertDomElem(const QDomElement& elem, int at = -1);
    void saveMenu(QDomDocument& doc, QDomElement& elem) const;
    QList<KyActionMenuItem*> itemListIterator() const;
    // True when menu is this menu or one of the sub-menus below it.
    bool holdsMenu(const KyActionMenu* menu) const;
    // True when the item is one of this menu's or of a sub-menu below it.
    bool holdsItem(const KyActionMenuItem* item) const;

    bool event(QEvent* event) override;

public slots:
    void clear();
    // Takes the item; positions outside 0 to the count mean the end.
    void insertItem(KyActionMenuItem* item, int at = -1);
    void removeItem(KyActionMenuItem* item);
    void insertAction(const QString& className, int at = -1);
    void insertCustomAction(const QString& name, int at = -1);
    // The new item takes the menu, unless that would put a menu inside itself.
    void insertMenu(const QString& label, KyActionMenu* menu, int at = -1);
    void insertSeparator(int at = -1);
    // The sub-menu of that label, made at the end when missing. A locked menu hands a new menu,
    // owned by the caller, each time.
    KyActionMenu* getSubMenu(const QString& label);
    KyActionMenu* findSubMenu(const QString& label) const;
    void simplifySeparators();
    bool hasItems() const;
    int getNumItems() const;
    KyActionMenuItem* getItem(int which) const;
    QVariantList getItemList() const;
    void exec();
    void exec(const QPoint& pos);
    QMenu* getMenu() const;

signals:
    void itemListChanged();

protected:
    // Fills a toolkit menu from the items; option menus may fill theirs otherwise.
    virtual void buildMenu(QMenu* popup);
    KyActionMgr* getActionMgr() const;

private slots:
    void checkForUpdates();
    void removeCustomAction(const QString& name);

private:
    // The main menu: no popup, the manager's bar.
    explicit KyActionMenu(KyActionMgr* bar);
    void setUp();
    void fillPaneMenu();
    void doInsert(KyActionMenuItem* item, int at);
    void markChanged();
    void rebuild();

    struct Private;
    std::unique_ptr<Private> d;
};
