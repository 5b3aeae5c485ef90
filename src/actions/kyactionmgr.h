#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenuBar>

#include <memory>

Q_MOC_INCLUDE("actions/kyaction.h")
Q_MOC_INCLUDE("actions/kyactionmenu.h")

class KyAction;
class KyActionMenu;
class KyClassFactory;
class KyCustomAction;
class KyPaneMgr;
class QDomElement;
class QMainWindow;
class QMenu;
class QToolBar;

// The registry of actions and the main window's menu bar: one action of every registered action
// class, the keys they hold, the main menu tree shown on this bar, and the interface built from
// them. Everything else finds an action by its class name here.
class KYCORE_EXPORT KyActionMgr : public QMenuBar
{
    Q_OBJECT
public:
    // Makes the actions, in registration order; a default key goes to the first action that asks
    // for it. The actions are the window's children and are added to it, so that their keys work
    // in it wherever they are placed.
    KyActionMgr(QMainWindow* mainWindow, KyPaneMgr* paneMgr);
    ~KyActionMgr() override;

    // The action classes, in the order they were handed over; the list exists from library load,
    // so factories can be routed here before any manager object is made.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();
    // The manager of the interface; none before the main window makes it.
    static KyActionMgr* instance();

    // After the panes and viewports exist: initialises the actions, builds the interface and lets
    // the menus rebuild.
    void init();

    // The key goes to the action of exactly that class; every other action that holds it loses it.
    void setAccel(const QString& className, const QKeySequence& key);
    void unsetAccel(const QKeySequence& key);

    bool addActionToMenu(const QString& className, QMenu* menu) const;
    bool addActionToToolBar(const QString& className, QToolBar* bar) const;
    bool addCustomActionToMenu(const QString& name, QMenu* menu) const;
    bool addCustomActionToToolBar(const QString& name, QToolBar* bar) const;

    // Replaces the main menu, the panes' option menus and the toolbars by the built-in layout,
    // completed by every action's defaults.
    void buildDefaultInterface();

    KyPaneMgr* getPaneMgr() const;
    QAction* getCustomAction(int which) const;

    // The key form of adding a custom action; the key is taken from every other action.
    QString addCustomAction(const QString& text, const QString& description, const QString& script, bool isFile,
                            const QKeySequence& shortcut, const QString& iconFile = QString());
    // Sets the key of exactly that custom action; every other holder of the key loses it.
    void setCustomActionAccel(int which, const QKeySequence& key);
    // Whether the file reads whole as an interface file, without loading anything from it.
    static bool isInterfaceFile(const QString& filename);
    // Both fields; a bad index leaves script and isFile as they were.
    void getCustomActionScript(int which, QString& script, bool& isFile) const;
    QKeySequence getCustomActionAccel(int which) const;

public slots:
    // An empty key clears the action's key.
    void setAccel(const QString& className, const QString& key);
    void unsetAccel(const QString& key);
    int getNumActions() const;
    KyAction* getAction(int which) const;
    // Exactly that class, not a class derived from it.
    KyAction* findAction(const QString& className) const;
    KyActionMenu* getMenu() const;

    // The whole customised interface, written beside the old file and renamed over it; false when
    // it cannot be written, the old file then kept.
    bool saveInterfaceFile(const QString& filename);
    // Reads a file into the running interface; false when it cannot be read or is no interface
    // file, the interface then unchanged.
    bool loadInterfaceFile(const QString& filename);

    // User-made commands, by position in creation order or by their unique name.
    QString addCustomAction(const QString& text, const QString& description, const QString& script,
                            bool isFile = true, const QString& shortcut = QString(),
                            const QString& iconFile = QString());
    int findCustomAction(const QString& name) const;
    int getNumCustomActions() const;
    QString getCustomActionName(int which) const;
    QString getCustomActionText(int which) const;
    QString getCustomActionDesc(int which) const;
    QString getCustomActionScript(int which) const;
    QString getCustomActionFile(int which) const;
    // The key in portable text.
    QString getCustomActionShortcut(int which) const;
    QString getCustomActionIcon(int which) const;
    // The index of the action of that name; without one, an empty action under a fresh name (not
    // under this one) is appended and its index returned.
    int getCustomAction(const QString& name);
    void setCustomActionText(int which, const QString& text);
    void setCustomActionDesc(int which, const QString& description);
    void setCustomActionScript(int which, const QString& script, bool isFile = true);
    void setCustomActionAccel(int which, const QString& shortcut);
    void setCustomActionIcon(int which, const QString& iconFile);
    void removeCustomAction(int which);
    // Emits customActionListChanged() once and customActionRemoved() for none of them, so menu
    // items that named them stay.
    void removeAllCustomActions();

signals:
    void customActionListChanged();
    void customActionAdded(const QString& name);
    void customActionRemoved(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    // Into the resources folder, when the application closes.
    bool saveInterfaceFile();

private:
    // The main menu's sub-menu on a "/" (or "\") path, made where missing.
    KyActionMenu* getSubMenu(const QString& path);
    // Places every action whose class is not known by its default menu and toolbar.
    void addDefaultActions(const QStringList& known);
    void styleChanged();
    // The lowest "Custom%1" that neither a custom action nor an item of a menu, option menu,
    // toolbar or activity bar holds: an item left behind by a removal must not start running
    // another command under its old name.
    QString freshCustomActionName() const;
    // A file's custom action: a name one already has updates that one, so loading a file twice
    // keeps one action per name.
    void readCustomAction(const QDomElement& elem);
    void readActionList(const QDomElement& list, QStringList& known);
    // A key read from a file: taken from the action the file or the run gave it before.
    void giveReadKey(KyAction* action, const QKeySequence& key);
    KyCustomAction* appendCustomAction(const QString& text, const QString& description, const QString& script,
                                       bool isFile, const QKeySequence& shortcut, const QString& iconFile,
                                       const QString& name = QString());
    // Every registered and custom action other than keep that holds key loses it: a key that two
    // actions hold fires neither.
    void takeKey(const QKeySequence& key, const QAction* keep);

    struct Private;
    std::unique_ptr<Private> d;
};
