#include "actions/kyactionmgr.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kycustomaction.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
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
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <cstring>
#include <utility>

namespace {

QList<const KyClassFactory*>& kyActionMgrClasses()
{
    static QList<const KyClassFactory*> classes;
    return classes;
}

KyActionMgr* kyActionMgrInstance = nullptr;

QKeySequence kyKeyFromText(const QString& text)
{
    return QKeySequence(text, QKeySequence::PortableText);
}

// The custom-action names that the items of menu and its sub-menus hold.
void kyCollectCustomNames(const KyActionMenu* menu, QSet<QString>& names)
{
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
    QList<KyAction*> actions;
    // Every menu and toolbar entry looks its action up by class name.
    QHash<QString, KyAction*> byClass;
    QMainWindow* mainWindow = nullptr;
    KyPaneMgr* paneMgr = nullptr;
    KyActionMenu* mainMenu = nullptr;
    QList<KyCustomAction*> customActions;

    KyCustomAction* customAction(int which, const char* operation) const
    {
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
    kyActionMgrInstance = this;
    d->mainMenu = new KyActionMenu(this);

    const bool slave = kyApp && kyApp->isSlave();
    QSet<QKeySequence> given;
    for (const KyClassFactory* factory : std::as_const(kyActionMgrClasses())) {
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
    if (kyActionMgrInstance == this)
        kyActionMgrInstance = nullptr;
}

void KyActionMgr::addClass(const KyClassFactory* factory)
{
    if (!factory || !factory->inherits("KyAction")) {
        qWarning("Attempted to add class factory of type %s to KyActionMgr",
                 factory ? factory->className() : "(null)");
        return;
    }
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
    for (KyAction* action : std::as_const(d->actions))
        action->init();
    // The interface file's reader comes later; the default interface stands in for a missing file.
    buildDefaultInterface();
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
    return d->byClass.value(className);
}

KyActionMenu* KyActionMgr::getMenu() const
{
    return d->mainMenu;
}

bool KyActionMgr::addActionToMenu(const QString& className, QMenu* menu) const
{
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
    QSet<QString> held;
    for (const KyCustomAction* action : std::as_const(d->customActions))
        held.insert(action->objectName());
    kyCollectCustomNames(d->mainMenu, held);
    if (d->paneMgr) {
        for (KyPane* pane : d->paneMgr->paneListIterator())
            kyCollectCustomNames(pane->getOptionsMenu(), held);
        for (const KyToolBar* bar : d->paneMgr->toolBarListIterator()) {
            for (const KyToolBarItem& item : bar->itemListIterator()) {
                if (item.type() == KyToolBarItem::CustomAction)
                    held.insert(item.getAction());
            }
        }
        for (int i = 0; i < d->paneMgr->getNumLayouts(); ++i) {
            for (const KyActivityActionItem* item : d->paneMgr->getLayout(i)->activityActionItemListIterator()) {
                if (item->type() == KyActivityActionItem::CustomAction)
                    held.insert(item->getAction());
            }
        }
        KyMainWindow* window = d->paneMgr->getMainWindow();
        if (KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr) {
            for (int i = 0; i < viewports->getNumTools(); ++i)
                kyCollectCustomNames(viewports->getTool(i)->getOptionsMenu(), held);
        }
    }
    for (int n = 0;; ++n) {
        const QString name = QStringLiteral("Custom%1").arg(n);
        if (!held.contains(name))
            return name;
    }
}

KyCustomAction* KyActionMgr::appendCustomAction(const QString& text, const QString& description,
                                                const QString& script, bool isFile, const QKeySequence& shortcut,
                                                const QString& iconFile)
{
    auto* action = new KyCustomAction(freshCustomActionName(), text, description, script, isFile, QKeySequence(),
                                      iconFile);
    if (!shortcut.isEmpty()) {
        takeKey(shortcut, action);
        action->setAccel(shortcut);
    }
    if (d->mainWindow) {
        action->setShortcutContext(Qt::WindowShortcut);
        d->mainWindow->addAction(action);
    }
    d->customActions.append(action);
    return action;
}

QString KyActionMgr::addCustomAction(const QString& text, const QString& description, const QString& script,
                                     bool isFile, const QKeySequence& shortcut, const QString& iconFile)
{
    const QString name = appendCustomAction(text, description, script, isFile, shortcut, iconFile)->objectName();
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
    const QString name = action->objectName();
    d->customActions.removeAt(which);
    delete action;
    emit customActionListChanged();
    emit customActionRemoved(name);
}

void KyActionMgr::removeAllCustomActions()
{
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
    KyCustomAction* action = d->customAction(which, "setCustomActionShortcut");
    if (!action)
        return;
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
    return getCustomActionAccel(which).toString(QKeySequence::PortableText);
}

QString KyActionMgr::getCustomActionIcon(int which) const
{
    const KyCustomAction* action = d->customAction(which, "getCustomActionIcon");
    return action ? action->getIconFile() : QString();
}

void KyActionMgr::takeKey(const QKeySequence& key, const QAction* keep)
{
    if (key.isEmpty())
        return;
    for (KyAction* action : std::as_const(d->actions)) {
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
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    KyActionMenu* menu = d->mainMenu;
    while (!rest.isEmpty()) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QString label = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QString() : rest.mid(slash + 1);
        menu = menu->getSubMenu(label);
    }
    return menu;
}

void KyActionMgr::addDefaultActions(const QStringList& known)
{
    for (KyAction* action : std::as_const(d->actions)) {
        const QString className = QString::fromLatin1(action->metaObject()->className());
        if (known.contains(className))
            continue;
        const QString path = action->getDefaultMenuPath();
        if (!path.isEmpty()) {
            KyActionMenu* menu = nullptr;
            const qsizetype scopes = path.count(QStringLiteral("::"));
            if (scopes == 1) {
                const QStringList parts = path.split(QStringLiteral("::"), Qt::SkipEmptyParts);
                const QString paneClass = parts.value(0);
                KyPane* pane = d->paneMgr ? d->paneMgr->findPane(paneClass.toLatin1().constData()) : nullptr;
                if (!pane) {
                    qWarning("Attempted to add action to %s. No KyPane sub class could be found.",
                             paneClass.toLocal8Bit().constData());
                } else {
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
        if (!bar.isEmpty() && d->paneMgr)
            d->paneMgr->createToolBar(bar)->insertAction(className);
    }
}
