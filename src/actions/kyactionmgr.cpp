#include "actions/kyactionmgr.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kycustomaction.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <cstring>

namespace {

QList<const KyClassFactory*>& kyActionMgrClasses()
{
    static QList<const KyClassFactory*> classes;
    return classes;
}

KyActionMgr* kyActionMgrInstance = nullptr;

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

QString KyActionMgr::addCustomAction(const QString& text, const QString& description, const QString& script,
                                     bool isFile, const QString& shortcut, const QString& iconFile)
{
    // The lowest free number, so a name freed by a removal is used again.
    QString name;
    for (int n = 0;; ++n) {
        name = QStringLiteral("Custom%1").arg(n);
        if (findCustomAction(name) < 0)
            break;
    }
    auto* action = new KyCustomAction(name, text, description, script, isFile,
                                      QKeySequence(shortcut, QKeySequence::PortableText), iconFile);
    d->customActions.append(action);
    emit customActionListChanged();
    emit customActionAdded(name);
    return name;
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

void KyActionMgr::setAccel(const QString& className, const QKeySequence& key)
{
    const QByteArray name = className.toLatin1();
    for (KyAction* action : std::as_const(d->actions)) {
        if (name == action->metaObject()->className())
            action->setAccel(key);
        else if (!key.isEmpty() && action->shortcut() == key)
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
