#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QMenu>

#include <memory>

class KyAction;

// A popup menu whose entries answer with an id of the menu's own, so callers that add entries
// (listeners of a context menu, tools, plug-ins) tell the choices apart by number. Items and
// actions take ids from 1000 up, in the order they are added to any of the menus; sub-menus are
// numbered from 1 in the order they are made, the menu itself being number 0, and every add takes
// the number of the menu it adds to. The menu is its own root popup, so that its entries can be
// read as any menu's; its sub-menus are its children and go with it.
class KYCORE_EXPORT KyMenu : public QMenu
{
    Q_OBJECT
public:
    KyMenu();
    ~KyMenu() override;

    // The receiver's member (a slot or signal as SLOT() or SIGNAL() give it) is also called when
    // the item is chosen.
    int addItem(const QString& item, const QObject* receiver, const char* member, int menu = 0);
    int addItem(const QString& item, QObject* receiver, const char* member, int menu = 0);

public slots:
    // The new sub-menu's number, 0 when menu is not one of the menus.
    int addSubMenu(const QString& label, int menu = 0);
    // The new entry's id, 0 when menu is not one of the menus.
    int addAction(KyAction* action, int menu = 0);
    int addItem(const QString& item, int menu = 0);
    // The script form of the receiver item: the member by its name or signature ("refresh" or
    // "refresh()"), called as a slot.
    int addItem(const QString& item, QObject* receiver, const QString& member, int menu = 0);
    void addSeparator(int menu = 0);
    // Shows the menu at the pointer (or at the global point) until a choice or a dismissal: the
    // chosen id, -1 when dismissed.
    int exec();
    int exec(const QPoint& pos);
    // True until the first item or action is added; separators and sub-menus leave it so.
    bool isEmpty() const;

signals:
    // A choice in any of the menus.
    void activated(int id);

private slots:
    void selectItem(int id);

private:
    QMenu* menuAt(int menu, const char* warning) const;
    int addEntry(QAction* entry, QMenu* target);
    void entryTriggered(QAction* entry);

    struct Private;
    std::unique_ptr<Private> d;
};
