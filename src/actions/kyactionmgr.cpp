/*
 * Creates one action for each registered class and keeps them, the custom actions and the main
 * menu. Menus and toolbars hold names, which are resolved here when they are filled. The factories
 * must be registered before the manager is constructed; init then reads an interface file or
 * builds the default interface, and the closing application writes the file back. Reading and
 * writing cover keys, icons, custom actions, menus, toolbars and camera keys. When a key is given
 * to an action, the methods here take it from its other holders, since two actions with one key
 * would block each other.
 */
#include "actions/kyactionmgr.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kycustomaction.h"
#include "actions/kymetaaction.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyreplacefile.h"
#include "base/kyxmlfragments.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <cstring>
#include <utility>

namespace {

// The list is built at the first call, so a factory can register during static initialisation,
// whatever the order of the source files.
QList<const KyClassFactory*>& kyActionMgrClasses()
{
    static QList<const KyClassFactory*> classes;
    return classes;
}

// The manager constructed last; menus without a bar of their own find it through instance().
KyActionMgr* kyActionMgrInstance = nullptr;

// A key the toolkit does not know is dropped with its modifiers: kept, it would be written as an
// empty key that reads back as none, and the sequence read again would differ from the one read.
QKeySequence kyKeyFromText(const QString& text)
{
    const QKeySequence read(text, QKeySequence::PortableText);
    // A default combination is the unknown key; zero is none.
    QKeyCombination known[4] = {QKeyCombination::fromCombined(0), QKeyCombination::fromCombined(0),
                                QKeyCombination::fromCombined(0), QKeyCombination::fromCombined(0)};
    // A key sequence has at most four keys, so n stays within the array. If the first of two keys
    // is known and the second is not, known[0] is filled, the other three stay zero and the result
    // has one key.
    int n = 0;
    for (int i = 0; i < read.count(); ++i) {
        if (read[i].key() != Qt::Key_unknown)
            known[n++] = read[i];
    }
    return QKeySequence(known[0], known[1], known[2], known[3]);
}

// The custom-action names that the items of menu and its sub-menus hold.
void kyCollectCustomNames(const KyActionMenu* menu, QSet<QString>& names)
{
    // Reached for an owner without an options menu and for a sub-menu item without a menu.
    if (!menu)
        return;
    for (const KyActionMenuItem* item : menu->itemListIterator()) {
        if (item->type() == KyActionMenuItem::CustomAction)
            names.insert(item->getAction());
        else if (item->type() == KyActionMenuItem::SubMenu)
            kyCollectCustomNames(item->getSubMenu(), names);
    }
}

} // namespace

struct KyActionMgr::Private
{
    // In the order in which the factories were registered; getAction counts by it and the
    // interface file lists the actions by it.
    QList<KyAction*> actions;
    // Every menu and toolbar entry looks its action up by class name.
    QHash<QString, KyAction*> byClass;
    // May be null; the actions are then created without being attached to a window.
    QMainWindow* mainWindow = nullptr;
    KyPaneMgr* paneMgr = nullptr;
    KyActionMenu* mainMenu = nullptr;
    // The position in this list is the index the custom-action methods take, so a removal moves
    // the later ones down by one.
    QList<KyCustomAction*> customActions;
    // Entries of the last interface file read whose class is not registered now.
    QList<KyMetaAction> metaActions;
    // While a file is read: who holds which key, so that hundreds of keys cost one pass.
    QHash<QKeySequence, KyAction*> keyHolders;

    KyCustomAction* customAction(int which, const char* operation) const
    {
        // The checked access behind the methods that take an index. With an operation name a bad
        // index is reported under that name; with null it is answered silently, for callers to
        // whom "not found" is normal.
        if (which >= 0 && which < customActions.size())
            return customActions.at(which);
        if (operation)
            qWarning("Bad index passed to KyActionMgr::%s()", operation);
        return nullptr;
    }
};

KyActionMgr::KyActionMgr(QMainWindow* mainWindow, KyPaneMgr* paneMgr)
    : QMenuBar(mainWindow), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ActionMgr"));
    d->mainWindow = mainWindow;
    d->paneMgr = paneMgr;
    // Set before any action is created, so that a menu made from here on finds this manager and
    // connects to it.
    kyActionMgrInstance = this;
    // Gets the manager itself as its bar, so its sub-menus appear directly in this menu bar.
    d->mainMenu = new KyActionMenu(this);

    const bool slave = kyApp && kyApp->isSlave();
    // The default keys handed out so far. If two classes have the same default, the one registered
    // first gets it and the other starts without a key.
    QSet<QKeySequence> given;
    for (const KyClassFactory* factory : std::as_const(kyActionMgrClasses())) {
        // This one class is created only when the application runs as a slave; the check comes
        // first, so otherwise no instance is made.
        if (!slave && std::strcmp(factory->className(), "KyCirranePaneAction") == 0)
            continue;
        auto* action = qobject_cast<KyAction*>(factory->createInstance());
        if (!action)
            continue;
        const QKeySequence key = action->getDefaultAccel();
        if (!key.isEmpty() && !given.contains(key)) {
            given.insert(key);
            action->setAccel(key);
        }
        if (mainWindow) {
            // An action has to be attached to a widget for its key to work. Attached to the main
            // window, it answers to its key even when no menu or toolbar shows it.
            action->setShortcutContext(Qt::WindowShortcut);
            mainWindow->addAction(action);
        }
        d->actions.append(action);
        // The first action of a class is the one found, as a walk of the list would find it.
        const QString name = QString::fromLatin1(action->metaObject()->className());
        if (!d->byClass.contains(name))
            d->byClass.insert(name, action);
    }
}

KyActionMgr::~KyActionMgr()
{
    delete d->mainMenu;
    qDeleteAll(d->customActions);
    // A manager constructed later may have taken the place; it must stay current when the older
    // one goes.
    if (kyActionMgrInstance == this)
        kyActionMgrInstance = nullptr;
}

void KyActionMgr::addClass(const KyClassFactory* factory)
{
    // The constructor casts each instance to KyAction, so factories of other classes are turned
    // away here with a warning.
    if (!factory || !factory->inherits("KyAction")) {
        qWarning("Attempted to add class factory of type %s to KyActionMgr",
                 factory ? factory->className() : "(null)");
        return;
    }
    // The constructor walks this list once; a factory added later gives an existing manager no new
    // action.
    kyActionMgrClasses().append(factory);
}

const QList<const KyClassFactory*>& KyActionMgr::getClasses()
{
    return kyActionMgrClasses();
}

KyActionMgr* KyActionMgr::instance()
{
    return kyActionMgrInstance;
}

KyPaneMgr* KyActionMgr::getPaneMgr() const
{
    return d->paneMgr;
}

void KyActionMgr::init()
{
    // All actions are initialised before the interface gives them keys, icons and places.
    for (KyAction* action : std::as_const(d->actions))
        action->init();
    const QString resources = kyApp ? kyApp->getResourcesPath() : QString();
    // The second file is tried only when the first cannot be loaded, and the built-in interface is
    // used only when neither can or there is no resources path.
    if (resources.isEmpty() || (!loadInterfaceFile(resources + QStringLiteral("/actionmgr.ksx")) &&
                                !loadInterfaceFile(resources + QStringLiteral("/kavstudio.mnu"))))
        buildDefaultInterface();
    // The connection is unique, so a second init does not make the file be saved twice at closing.
    if (kyApp)
        connect(kyApp, &KyApp::closing, this, qOverload<>(&KyActionMgr::saveInterfaceFile), Qt::UniqueConnection);
    // Filling the menus has posted their rebuild events; handling them here means the toolkit
    // menus are built when init returns.
    QCoreApplication::processEvents();
}

int KyActionMgr::getNumActions() const
{
    return int(d->actions.size());
}

KyAction* KyActionMgr::getAction(int which) const
{
    return which >= 0 && which < d->actions.size() ? d->actions.at(which) : nullptr;
}

KyAction* KyActionMgr::findAction(const QString& className) const
{
    // Null for a class that is not registered. Callers rely on this, since menus and files may
    // name such classes.
    return d->byClass.value(className);
}

KyActionMenu* KyActionMgr::getMenu() const
{
    return d->mainMenu;
}

bool KyActionMgr::addActionToMenu(const QString& className, QMenu* menu) const
{
    // The same action object goes into each menu and toolbar that names it, so a new key, text or
    // icon shows in all of them.
    KyAction* action = findAction(className);
    if (!action || !menu)
        return false;
    menu->addAction(action);
    return true;
}

bool KyActionMgr::addActionToToolBar(const QString& className, QToolBar* bar) const
{
    KyAction* action = findAction(className);
    if (!action || !bar)
        return false;
    bar->addAction(action);
    return true;
}

bool KyActionMgr::addCustomActionToMenu(const QString& name, QMenu* menu) const
{
    // An unknown name gives the index -1, for which getCustomAction(int) answers null without a
    // warning; an item whose action is gone is simply skipped.
    QAction* action = getCustomAction(findCustomAction(name));
    if (!action || !menu)
        return false;
    menu->addAction(action);
    return true;
}

bool KyActionMgr::addCustomActionToToolBar(const QString& name, QToolBar* bar) const
{
    QAction* action = getCustomAction(findCustomAction(name));
    if (!action || !bar)
        return false;
    bar->addAction(action);
    return true;
}

QString KyActionMgr::freshCustomActionName() const
{
    // Menus and toolbars refer to custom actions by name and may hold a name that no action has at
    // present. Reusing such a name would bind the old entry to the new action, so the names held
    // there are collected as well as those of the actions.
    QSet<QString> held;
    for (const KyCustomAction* action : std::as_const(d->customActions))
        held.insert(action->objectName());
    kyCollectCustomNames(d->mainMenu, held);
    if (d->paneMgr) {
        for (KyPane* pane : d->paneMgr->paneListIterator())
            kyCollectCustomNames(pane->getOptionsMenu(), held);
        for (const KyToolBar* bar : d->paneMgr->toolBarListIterator()) {
            for (const KyToolBarItem* item : bar->itemListIterator()) {
                if (item->type() == KyToolBarItem::CustomAction)
                    held.insert(item->getAction());
            }
        }
        for (int i = 0; i < d->paneMgr->getNumLayouts(); ++i) {
            for (const KyActivityActionItem* item : d->paneMgr->getLayout(i)->activityActionItemListIterator()) {
                if (item->type() == KyActivityActionItem::CustomAction)
                    held.insert(item->getAction());
            }
        }
        // The view tools' option menus are reached through the main window, and the window or its
        // viewport manager may be null.
        KyMainWindow* window = d->paneMgr->getMainWindow();
        if (KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr) {
            for (int i = 0; i < viewports->getNumTools(); ++i)
                kyCollectCustomNames(viewports->getTool(i)->getOptionsMenu(), held);
        }
    }
    // Takes the lowest free number: with Custom0 and Custom2 held, the result is Custom1. The set
    // is finite, so the loop ends.
    for (int n = 0;; ++n) {
        const QString name = QStringLiteral("Custom%1").arg(n);
        if (!held.contains(name))
            return name;
    }
}

KyCustomAction* KyActionMgr::appendCustomAction(const QString& text, const QString& description,
                                                const QString& script, bool isFile, const QKeySequence& shortcut,
                                                const QString& iconFile, const QString& name)
{
    // The key is left out of the constructor call and set below, after takeKey has removed it from
    // its other holder. No signal is sent from here; that is up to the callers.
    auto* action = new KyCustomAction(name.isEmpty() ? freshCustomActionName() : name, text, description, script, isFile, QKeySequence(),
                                      iconFile);
    if (!shortcut.isEmpty()) {
        takeKey(shortcut, action);
        action->setAccel(shortcut);
    }
    if (d->mainWindow) {
        action->setShortcutContext(Qt::WindowShortcut);
        d->mainWindow->addAction(action);
    }
    // Appended at the end, so the indexes of the existing custom actions do not change.
    d->customActions.append(action);
    return action;
}

QString KyActionMgr::addCustomAction(const QString& text, const QString& description, const QString& script,
                                     bool isFile, const QKeySequence& shortcut, const QString& iconFile)
{
    const QString name = appendCustomAction(text, description, script, isFile, shortcut, iconFile)->objectName();
    // Sent after the action is in the list, so that receivers can look it up by the name they get.
    emit customActionListChanged();
    emit customActionAdded(name);
    return name;
}

QString KyActionMgr::addCustomAction(const QString& text, const QString& description, const QString& script,
                                     bool isFile, const QString& shortcut, const QString& iconFile)
{
    return addCustomAction(text, description, script, isFile, kyKeyFromText(shortcut), iconFile);
}

int KyActionMgr::getCustomAction(const QString& name)
{
    const int found = findCustomAction(name);
    if (found >= 0)
        return found;
    appendCustomAction(QString(), QString(), QString(), true, QKeySequence(), QString());
    emit customActionListChanged();
    return int(d->customActions.size()) - 1;
}

int KyActionMgr::findCustomAction(const QString& name) const
{
    // Compares with the object name, which is the unique name, not with the text shown to the
    // user. Gives -1 when there is no match.
    for (int i = 0; i < d->customActions.size(); ++i) {
        if (d->customActions.at(i)->objectName() == name)
            return i;
    }
    return -1;
}

int KyActionMgr::getNumCustomActions() const
{
    return int(d->customActions.size());
}

QAction* KyActionMgr::getCustomAction(int which) const
{
    return d->customAction(which, nullptr);
}

QString KyActionMgr::getCustomActionName(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionName");
    return action ? action->objectName() : QString();
}

QString KyActionMgr::getCustomActionText(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionText");
    return action ? action->text() : QString();
}

QString KyActionMgr::getCustomActionDesc(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionDesc");
    return action ? action->getDescription() : QString();
}

QString KyActionMgr::getCustomActionScript(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionScript");
    // A custom action stores one string, which is either script text or a file name. This getter
    // answers only for script text and getCustomActionFile only for a file name, so for a valid
    // index at most one of them gives a non-empty result.
    return action && !action->isFile() ? action->getScript() : QString();
}

QString KyActionMgr::getCustomActionFile(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionFile");
    return action && action->isFile() ? action->getScript() : QString();
}

void KyActionMgr::removeCustomAction(int which)
{
    KyCustomAction* action = d->customAction(which, nullptr);
    if (!action)
        return;
    // Copied before the action is deleted, because the signal below still needs the name.
    const QString name = action->objectName();
    d->customActions.removeAt(which);
    delete action;
    emit customActionListChanged();
    // The menus drop their items of that name on this signal. The list is already shorter by then,
    // so receivers see the new indexes.
    emit customActionRemoved(name);
}

void KyActionMgr::removeAllCustomActions()
{
    // The member list is emptied before the actions are deleted, so a lookup made meanwhile does
    // not find a dying action.
    const QList<KyCustomAction*> actions = std::exchange(d->customActions, {});
    qDeleteAll(actions);
    emit customActionListChanged();
}

void KyActionMgr::setCustomActionText(int which, const QString& text)
{
    // Only the text: the menu text given at creation stays.
    if (KyCustomAction* action = d->customAction(which, "setCustomActionText"))
        action->setText(text);
}

void KyActionMgr::setCustomActionDesc(int which, const QString& description)
{
    if (KyCustomAction* action = d->customAction(which, "setCustomActionDesc"))
        action->setDescription(description);
}

void KyActionMgr::setCustomActionScript(int which, const QString& script, bool isFile)
{
    if (KyCustomAction* action = d->customAction(which, "setCustomActionScript"))
        action->setScript(script, isFile);
}

void KyActionMgr::setCustomActionAccel(int which, const QKeySequence& key)
{
    // The index is checked before takeKey, so that a bad one does not cost another action its key.
    KyCustomAction* action = d->customAction(which, "setCustomActionShortcut");
    if (!action)
        return;
    // The other holders lose the key first; an empty key takes nothing from anyone and just clears
    // this action's own.
    takeKey(key, action);
    action->setAccel(key);
}

void KyActionMgr::setCustomActionAccel(int which, const QString& shortcut)
{
    setCustomActionAccel(which, kyKeyFromText(shortcut));
}

void KyActionMgr::setCustomActionIcon(int which, const QString& iconFile)
{
    if (KyCustomAction* action = d->customAction(which, "setCustomActionIcon"))
        action->setIcon(iconFile);
}

void KyActionMgr::getCustomActionScript(int which, QString& script, bool& isFile) const
{
    // With a bad index both output arguments keep the values the caller gave them.
    if (const KyCustomAction* action = d->customAction(which, "getCustomActionScript")) {
        script = action->getScript();
        isFile = action->isFile();
    }
}

QKeySequence KyActionMgr::getCustomActionAccel(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionShortcut");
    return action ? action->shortcut() : QKeySequence();
}

QString KyActionMgr::getCustomActionShortcut(int which) const
{
    // Portable text does not depend on the user's language and can be handed back to
    // setCustomActionAccel.
    return getCustomActionAccel(which).toString(QKeySequence::PortableText);
}

QString KyActionMgr::getCustomActionIcon(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionIcon");
    return action ? action->getIconFile() : QString();
}

void KyActionMgr::takeKey(const QKeySequence& key, const QAction* keep)
{
    // An action without a key has an empty sequence, so going on would needlessly clear every such
    // action.
    if (key.isEmpty())
        return;
    for (KyAction* action : std::as_const(d->actions)) {
        // The action named by keep may hold the key already and must not lose it. Whole sequences
        // are compared, so a key that is only the start of a longer one does not match.
        if (action != keep && action->shortcut() == key)
            action->setAccel(QKeySequence());
    }
    for (KyCustomAction* action : std::as_const(d->customActions)) {
        if (action != keep && action->shortcut() == key)
            action->setAccel(QKeySequence());
    }
}

void KyActionMgr::setAccel(const QString& className, const QKeySequence& key)
{
    const QByteArray name = className.toLatin1();
    // One pass does both jobs: actions of the class get the key, and any other that holds it loses
    // it. An empty key thus just clears the class's own. The class name must match exactly; a
    // derived class does not count.
    for (KyAction* action : std::as_const(d->actions)) {
        if (name == action->metaObject()->className())
            action->setAccel(key);
        else if (!key.isEmpty() && action->shortcut() == key)
            action->setAccel(QKeySequence());
    }
    // A custom action holding the key would make it fire neither.
    for (KyCustomAction* action : std::as_const(d->customActions)) {
        if (!key.isEmpty() && action->shortcut() == key)
            action->setAccel(QKeySequence());
    }
}

void KyActionMgr::setAccel(const QString& className, const QString& key)
{
    setAccel(className, QKeySequence(key, QKeySequence::PortableText));
}

void KyActionMgr::unsetAccel(const QKeySequence& key)
{
    if (key.isEmpty())
        return;
    for (KyAction* action : std::as_const(d->actions)) {
        // Stops at the first holder found and looks at the built-in actions only; a custom action
        // keeps its key.
        if (action->shortcut() == key) {
            action->setAccel(QKeySequence());
            return;
        }
    }
}

void KyActionMgr::unsetAccel(const QString& key)
{
    unsetAccel(QKeySequence(key, QKeySequence::PortableText));
}

void KyActionMgr::changeEvent(QEvent* event)
{
    // The actions are told first, then the menu bar handles the event itself.
    if (event->type() == QEvent::StyleChange)
        styleChanged();
    QMenuBar::changeEvent(event);
}

void KyActionMgr::styleChanged()
{
    for (KyAction* action : std::as_const(d->actions))
        action->styleChange();
}

KyActionMenu* KyActionMgr::getSubMenu(const QString& path)
{
    QString rest = path;
    // Both slashes separate the labels, so one kind is left to look for.
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    KyActionMenu* menu = d->mainMenu;
    while (!rest.isEmpty()) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QString label = slash < 0 ? rest : rest.left(slash);
        // From "Edit\Select/All" the labels Edit, Select and All are taken in turn. A slash at the
        // end leaves an empty rest and ends the loop, and an empty path gives the main menu
        // itself.
        rest = slash < 0 ? QString() : rest.mid(slash + 1);
        // Creates the sub-menu when this level has none of that label, so asking for a path also
        // builds it.
        menu = menu->getSubMenu(label);
    }
    return menu;
}

void KyActionMgr::addDefaultActions(const QStringList& known)
{
    for (KyAction* action : std::as_const(d->actions)) {
        const QString className = QString::fromLatin1(action->metaObject()->className());
        // An action listed in the file had its place decided when the file was written, which may
        // be no place at all, so it is not put back.
        if (known.contains(className))
            continue;
        const QString path = action->getDefaultMenuPath();
        if (!path.isEmpty()) {
            KyActionMenu* menu = nullptr;
            // One "::" means a pane's options menu, none a path in the main menu, and more are
            // refused. "SomePane::View" has the parts SomePane and View and leads to the sub-menu
            // View of that pane; "SomePane::" has one part and leads to the options menu itself.
            const qsizetype scopes = path.count(QStringLiteral("::"));
            if (scopes == 1) {
                const QStringList parts = path.split(QStringLiteral("::"), Qt::SkipEmptyParts);
                const QString paneClass = parts.value(0);
                KyPane* pane = d->paneMgr ? d->paneMgr->findPane(paneClass.toLatin1().constData()) : nullptr;
                if (!pane) {
                    qWarning("Attempted to add action to %s. No KyPane sub class could be found.",
                             paneClass.toLocal8Bit().constData());
                } else {
                    // A pane may have no options menu; the action then gets no menu entry.
                    menu = pane->getOptionsMenu();
                    if (menu && parts.size() > 1)
                        menu = menu->getSubMenu(parts.at(1));
                }
            } else if (scopes > 1) {
                qWarning("Invalid default menu path for %s.", action->metaObject()->className());
            } else {
                menu = getSubMenu(path);
            }
            if (menu)
                menu->insertAction(className);
        }
        const QString bar = action->getDefaultToolBar();
        // Independent of the menu path: an action can get a menu entry, a toolbar button, both or
        // neither.
        if (!bar.isEmpty() && d->paneMgr)
            d->paneMgr->createToolBar(bar)->insertAction(className);
    }
}

namespace {

// The camera operations' elements in the interface file, in the order written.
const struct
{
    const char* tag;
    KyViewportMgr::ViewOperation operation;
} kyViewAccelElements[] = {
    {"OrbitCameraAccel", KyViewportMgr::OrbitCamera}, {"RotateCameraAccel", KyViewportMgr::RotateCamera},
    {"PanCameraAccel", KyViewportMgr::PanCamera},     {"DollyCameraAccel", KyViewportMgr::DollyCamera},
    {"BankCameraAccel", KyViewportMgr::BankCamera},   {"ZoomDCameraAccel", KyViewportMgr::ZoomDCamera},
    {"ZoomFCameraAccel", KyViewportMgr::ZoomFCamera},
};

QDomElement kyAppendElement(QDomDocument& doc, QDomElement& parent, const QString& tag)
{
    QDomElement elem = doc.createElement(tag);
    parent.appendChild(elem);
    return elem;
}

// A stored option menu replaces the menu unless its owner's menu is newer than the stored one.
void kyReadOptionsMenu(const QDomElement& elem, KyActionMenu* menu, int currentVersion)
{
    // A stored version 1 against a current 2 leaves the owner's menu alone, while a stored 2
    // replaces it. An element without a Version counts as 0.
    if (!menu || elem.attribute(QStringLiteral("Version")).toInt() < currentVersion)
        return;
    // insertDomElem appends, so without this the stored items would follow the present ones.
    menu->clear();
    for (QDomElement child = elem.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        menu->insertDomElem(child);
}

} // namespace

bool KyActionMgr::saveInterfaceFile()
{
    // Writes the file that init tries first. Without an application object there is no path, and
    // the result is false.
    return kyApp && saveInterfaceFile(kyApp->getResourcesPath() + QStringLiteral("/actionmgr.ksx"));
}

bool KyActionMgr::saveInterfaceFile(const QString& filename)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("KavStudioActionMgr"));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("1.2.0.0"));
    doc.appendChild(root);

    QDomElement list = kyAppendElement(doc, root, QStringLiteral("ActionList"));
    // Each action gets an element, even without key or icon: the listed classes tell the next load
    // which actions are not new.
    for (const KyAction* action : std::as_const(d->actions)) {
        QDomElement elem = kyAppendElement(doc, list, QStringLiteral("Action"));
        elem.setAttribute(QStringLiteral("Class"), QString::fromLatin1(action->metaObject()->className()));
        const QString key = action->shortcut().toString(QKeySequence::PortableText);
        // An empty key where the class has a default says the user removed it, so that it does
        // not come back at the next start.
        if (!key.isEmpty() || !action->getDefaultAccel().isEmpty())
            elem.setAttribute(QStringLiteral("Accel"), key);
        if (!action->getIconFile().isEmpty())
            elem.setAttribute(QStringLiteral("Icon"), action->getIconFile());
    }
    // Entries of classes not registered in this run go back as they were read, so their key and
    // icon are there when the class is registered again.
    for (const KyMetaAction& meta : std::as_const(d->metaActions)) {
        QDomElement elem = kyAppendElement(doc, list, QStringLiteral("Action"));
        elem.setAttribute(QStringLiteral("Class"), meta.className);
        if (!meta.accel.isEmpty())
            elem.setAttribute(QStringLiteral("Accel"), meta.accel);
        if (!meta.iconFile.isEmpty())
            elem.setAttribute(QStringLiteral("Icon"), meta.iconFile);
    }

    QDomElement customs = kyAppendElement(doc, root, QStringLiteral("CustomActionList"));
    for (const KyCustomAction* action : std::as_const(d->customActions)) {
        QDomElement elem = kyAppendElement(doc, customs, QStringLiteral("CustomAction"));
        elem.setAttribute(QStringLiteral("Name"), action->objectName());
        // The name of the attribute records whether the string is a file name or script text;
        // readCustomAction decides by it.
        elem.setAttribute(action->isFile() ? QStringLiteral("File") : QStringLiteral("Script"), action->getScript());
        elem.setAttribute(QStringLiteral("Accel"), action->shortcut().toString(QKeySequence::PortableText));
        elem.setAttribute(QStringLiteral("Icon"), action->getIconFile());
        elem.setAttribute(QStringLiteral("Text"), action->text());
        elem.setAttribute(QStringLiteral("Description"), action->getDescription());
    }

    QDomElement mainMenu = kyAppendElement(doc, root, QStringLiteral("MainMenu"));
    // Must be at least the number loadInterfaceFile asks for, or the saved main menu would be
    // replaced by the built-in one at the next start.
    mainMenu.setAttribute(QStringLiteral("Version"), 3);
    d->mainMenu->saveMenu(doc, mainMenu);

    QDomElement bars = kyAppendElement(doc, root, QStringLiteral("ApplicationToolBars"));
    QDomElement panes = kyAppendElement(doc, root, QStringLiteral("PaneMenus"));
    // The sections are created in any case; without a pane manager those of the toolbars and panes
    // stay empty.
    if (d->paneMgr) {
        for (const KyToolBar* bar : d->paneMgr->toolBarListIterator())
            bar->saveToolBar(doc, bars);
        for (KyPane* pane : d->paneMgr->paneListIterator()) {
            QDomElement elem = kyAppendElement(doc, panes, QStringLiteral("PaneMenu"));
            elem.setAttribute(QStringLiteral("Class"), QString::fromLatin1(pane->metaObject()->className()));
            // Stored so that kyReadOptionsMenu can tell when the pane's own menu has become newer
            // than this one.
            elem.setAttribute(QStringLiteral("Version"), pane->getOptionsMenuVersion());
            if (KyActionMenu* menu = pane->getOptionsMenu())
                menu->saveMenu(doc, elem);
        }
    }
    KyMainWindow* window = d->paneMgr ? d->paneMgr->getMainWindow() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    QDomElement tools = kyAppendElement(doc, root, QStringLiteral("ViewToolMenus"));
    if (viewports) {
        for (int i = 0; i < viewports->getNumTools(); ++i) {
            KyViewTool* tool = viewports->getTool(i);
            QDomElement elem = kyAppendElement(doc, tools, QStringLiteral("ToolMenu"));
            elem.setAttribute(QStringLiteral("Class"), QString::fromLatin1(tool->metaObject()->className()));
            elem.setAttribute(QStringLiteral("Version"), tool->getOptionsMenuVersion());
            if (KyActionMenu* menu = tool->getOptionsMenu())
                menu->saveMenu(doc, elem);
        }
    }
    QDomElement accels = kyAppendElement(doc, root, QStringLiteral("ViewAccelerators"));
    for (const auto& entry : kyViewAccelElements) {
        QDomElement elem = kyAppendElement(doc, accels, QString::fromLatin1(entry.tag));
        // Without a viewport manager each operation is written with an empty key.
        elem.setAttribute(QStringLiteral("Accel"),
                          viewports ? viewports->getAcceleratorString(entry.operation) : QString());
    }

    // The order in which the code above and the menus and toolbars set them, so that two runs
    // writing the same interface write the same bytes.
    static const QStringList order{QStringLiteral("Class"),   QStringLiteral("Name"),   QStringLiteral("Label"),
                                   QStringLiteral("Version"), QStringLiteral("Type"),   QStringLiteral("Enabled"),
                                   QStringLiteral("File"),    QStringLiteral("Script"), QStringLiteral("Accel"),
                                   QStringLiteral("Icon"),    QStringLiteral("Text"),   QStringLiteral("Description")};
    QByteArray bytes = KyXmlFragments::orderedText(doc, [](const QDomElement&) { return order; });
    // The zero byte is part of the file format; kyReadInterfaceFile cuts it off before parsing.
    bytes.append('\0');
    return kyReplaceFile(filename, bytes);
}

void KyActionMgr::readActionList(const QDomElement& list, QStringList& known)
{
    // Both lists describe the latest action list read, so entries of an earlier file are not
    // carried into the next save.
    d->metaActions.clear();
    known.clear();
    for (QDomElement elem = list.firstChildElement(); !elem.isNull(); elem = elem.nextSiblingElement()) {
        if (elem.tagName() != QLatin1String("Action")) {
            qDebug("Unknown element type %s found in ActionList section of Action Manager file.",
                   qPrintable(elem.tagName()));
            continue;
        }
        const QString className = elem.attribute(QStringLiteral("Class"));
        if (className.isEmpty()) {
            qDebug("No class name specified for action in Action Manager file.");
            continue;
        }
        // Noted before the class is looked up, so a class that is not registered counts as known
        // too.
        known << className;
        KyAction* action = findAction(className);
        if (!action) {
            // Kept as plain text for saveInterfaceFile, since there is no action to hold the key
            // and icon.
            d->metaActions.append({className, elem.attribute(QStringLiteral("Accel")), elem.attribute(QStringLiteral("Icon"))});
            continue;
        }
        // Present and empty: the user removed the key. Absent: the key stays as it is.
        if (elem.hasAttribute(QStringLiteral("Accel")))
            giveReadKey(action, kyKeyFromText(elem.attribute(QStringLiteral("Accel"))));
        const QString icon = elem.attribute(QStringLiteral("Icon"));
        // An empty or absent icon leaves the action with the one it has, whereas an empty key
        // removes the key.
        if (!icon.isEmpty())
            action->setIcon(icon);
    }
}

void KyActionMgr::giveReadKey(KyAction* action, const QKeySequence& key)
{
    // Does the work of takeKey through the hash instead of a walk over all actions, so it is valid
    // only while loadInterfaceFile keeps the hash filled. If B holds Ctrl+O and the file gives it
    // to A, A's old key leaves the hash, B loses Ctrl+O and the hash names A. If B's own entry
    // follows with Ctrl+P, B gets that and A is untouched.
    const QKeySequence old = action->shortcut();
    // The entry is removed only if it names this action; it may already stand for another one that
    // has the same key.
    if (!old.isEmpty() && d->keyHolders.value(old) == action)
        d->keyHolders.remove(old);
    if (!key.isEmpty()) {
        KyAction* holder = d->keyHolders.value(key);
        // Among several entries with one key the last one read keeps it.
        if (holder && holder != action)
            holder->setAccel(QKeySequence());
        d->keyHolders.insert(key, action);
    }
    action->setAccel(key);
}

void KyActionMgr::readCustomAction(const QDomElement& elem)
{
    const QString name = elem.attribute(QStringLiteral("Name"));
    if (name.isEmpty()) {
        qDebug("No name specified for custom action in Action Manager file.");
        return;
    }
    // A custom action of that name is changed in place, so reading a file twice does not double it
    // and pointers to it stay valid.
    const int existing = findCustomAction(name);
    KyCustomAction* action = existing >= 0
        ? d->customActions.at(existing)
        : appendCustomAction(QString(), QString(), QString(), true, QKeySequence(), QString(), name);
    // An absent Accel reads as empty and removes the key, unlike in readActionList, where it
    // leaves the key alone.
    giveReadKey(action, kyKeyFromText(elem.attribute(QStringLiteral("Accel"))));
    action->setIcon(elem.attribute(QStringLiteral("Icon")));
    const QString file = elem.attribute(QStringLiteral("File"));
    const QString script = elem.attribute(QStringLiteral("Script"));
    // A file name wins when an element has both attributes.
    if (!file.isEmpty()) {
        action->setScript(file, true);
    } else if (!script.isEmpty()) {
        action->setScript(script, false);
    } else {
        qDebug("No file or script specified for custom action %s in Action Manager file.", qPrintable(name));
        action->setScript(QString(), true);
    }
    action->setText(elem.attribute(QStringLiteral("Text")));
    action->setDescription(elem.attribute(QStringLiteral("Description")));
}

namespace {

// The root of an interface file, null when the file cannot be opened (opened false) or is no whole
// interface file.
QDomElement kyReadInterfaceFile(const QString& filename, QDomDocument& doc, bool& opened)
{
    QFile file(filename);
    // Lets the caller tell a file that cannot be opened, which init meets in normal use, from one
    // with the wrong content, which is worth a message.
    opened = file.open(QIODevice::ReadOnly);
    if (!opened)
        return {};
    QByteArray bytes = file.readAll();
    // The writer ends the text with a zero byte, which the XML reader takes for content after the root.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    // The reader keeps what it parsed before an error: a cut file must be refused whole, before
    // anything changes, like one of another kind.
    if (!doc.setContent(bytes))
        return {};
    // The root has to be the very first node of the document, which is how saveInterfaceFile
    // appends it.
    const QDomElement root = doc.firstChild().toElement();
    return !root.isNull() && root.tagName() == QLatin1String("KavStudioActionMgr") ? root : QDomElement();
}

} // namespace

bool KyActionMgr::isInterfaceFile(const QString& filename)
{
    QDomDocument doc;
    bool opened = false;
    // Reads and parses the file but applies nothing, so the present interface stays as it is.
    return !kyReadInterfaceFile(filename, doc, opened).isNull();
}

bool KyActionMgr::loadInterfaceFile(const QString& filename)
{
    QDomDocument doc;
    bool opened = false;
    const QDomElement root = kyReadInterfaceFile(filename, doc, opened);
    // Nothing has been changed up to here, so after a false result init can go on to the next
    // file.
    if (root.isNull()) {
        if (opened)
            qDebug("%s not a valid Action Manager file.", qPrintable(filename));
        return false;
    }
    KyMainWindow* window = d->paneMgr ? d->paneMgr->getMainWindow() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    // Stays empty when the file names no action. The default places are then not handed out,
    // because every action would count as new and be inserted a second time.
    QStringList known;
    // The hash starts with the keys held now, by built-in and custom actions alike, so that a key
    // from the file is also taken from a holder the file does not mention.
    d->keyHolders.clear();
    for (KyAction* action : std::as_const(d->actions)) {
        if (!action->shortcut().isEmpty())
            d->keyHolders.insert(action->shortcut(), action);
    }
    for (KyCustomAction* action : std::as_const(d->customActions)) {
        if (!action->shortcut().isEmpty())
            d->keyHolders.insert(action->shortcut(), action);
    }
    // Sections are applied in the order of the file, and one that is not there leaves its part of
    // the interface unchanged.
    for (QDomElement section = root.firstChildElement(); !section.isNull(); section = section.nextSiblingElement()) {
        const QString tag = section.tagName();
        if (tag == QLatin1String("ActionList")) {
            readActionList(section, known);
        } else if (tag == QLatin1String("CustomActionList")) {
            for (QDomElement elem = section.firstChildElement(); !elem.isNull(); elem = elem.nextSiblingElement()) {
                if (elem.tagName() == QLatin1String("CustomAction"))
                    readCustomAction(elem);
                else
                    qDebug("Unknown element type %s found in CustomActionList section of Action Manager file.",
                           qPrintable(elem.tagName()));
            }
        } else if (tag == QLatin1String("MainMenu")) {
            // Emptied in both cases, since the stored elements are appended to whatever is there.
            d->mainMenu->clear();
            // Older main menus lack commands the interface has now: the built-in one replaces them.
            if (section.attribute(QStringLiteral("Version")).toInt() >= 3) {
                for (QDomElement elem = section.firstChildElement(); !elem.isNull(); elem = elem.nextSiblingElement())
                    d->mainMenu->insertDomElem(elem);
            } else {
                buildDefaultInterface();
            }
        } else if (tag == QLatin1String("ApplicationToolBars")) {
            if (!d->paneMgr)
                continue;
            // The stored toolbars replace the present ones as a whole; a section without elements
            // leaves none.
            d->paneMgr->removeAllToolBars();
            for (QDomElement elem = section.firstChildElement(); !elem.isNull(); elem = elem.nextSiblingElement())
                d->paneMgr->createToolBar(elem.attribute(QStringLiteral("Name")))->load(elem);
        } else if (tag == QLatin1String("PaneMenus")) {
            for (QDomElement elem = section.firstChildElement(); !elem.isNull(); elem = elem.nextSiblingElement()) {
                KyPane* pane = d->paneMgr ? d->paneMgr->findPane(elem.attribute(QStringLiteral("Class")).toLatin1().constData())
                                          : nullptr;
                // A stored menu whose pane class is not found is passed over, and the rest of the
                // section is still read.
                if (pane)
                    kyReadOptionsMenu(elem, pane->getOptionsMenu(), pane->getOptionsMenuVersion());
            }
        } else if (tag == QLatin1String("ViewToolMenus")) {
            for (QDomElement elem = section.firstChildElement(); !elem.isNull(); elem = elem.nextSiblingElement()) {
                KyViewTool* tool = viewports ? viewports->findTool(elem.attribute(QStringLiteral("Class"))) : nullptr;
                if (tool)
                    kyReadOptionsMenu(elem, tool->getOptionsMenu(), tool->getOptionsMenuVersion());
            }
        } else if (tag == QLatin1String("ViewAccelerators")) {
            for (QDomElement elem = section.firstChildElement(); !elem.isNull(); elem = elem.nextSiblingElement()) {
                // The table pairs each tag with its camera operation, the same pairs
                // saveInterfaceFile writes. A tag not in it changes nothing.
                for (const auto& entry : kyViewAccelElements) {
                    if (viewports && elem.tagName() == QLatin1String(entry.tag))
                        viewports->setAccelerator(entry.operation,
                                                  KyViewportMgr::getAccelerator(elem.attribute(QStringLiteral("Accel"))));
                }
            }
        } else {
            qDebug("Unknown element type %s found in Action Manager file.", qPrintable(tag));
        }
    }
    // The hash is valid during loading only. Keys change later without it, and custom actions it
    // points to can be deleted.
    d->keyHolders.clear();
    // Actions that did not exist when the file was written, such as a new plug-in's, find their places.
    if (!known.isEmpty())
        addDefaultActions(known);
    return true;
}
