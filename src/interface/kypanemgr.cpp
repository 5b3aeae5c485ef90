/*
 * Keeps the interface's panes, pane groups, toolbars and layouts in lists and puts them on screen
 * on request. Pane factories gather in one process-wide list through addClass(), and startup()
 * makes the panes and groups from it, so a class added later gets no pane from that call. Showing
 * or tearing off a pane reuses those groups instead of making new ones. Switching layouts lets the
 * old layout memorise the window before the new one restores its own arrangement. The session
 * layout is read when the application signals that it is starting and saved when the main window
 * is about to close.
 */
#include "interface/kypanemgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kytsharedpointer.h"
#include "interface/kyactivitybar.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kycurtainwgt.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanelayout.h"
#include "interface/kytoolbar.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QHBoxLayout>

#include <cstring>

namespace {

QList<const KyClassFactory*>& kyPaneMgrClasses()
{
    // Built on first use, so a factory can register during static initialisation of another source
    // file, whatever order those initialisers run in.
    static QList<const KyClassFactory*> classes;
    return classes;
}

// Lists the item until it goes, whoever deletes it (the window it lies in, the group that holds
// a pane): the lists never hand out a pane, group or bar that is gone. The connection lives as
// long as the context.
template <typename T>
void kyPaneMgrList(QList<T*>& list, T* item, QObject* context)
{
    list.append(item);
    // By the time destroyed() is emitted the derived parts of the item are already gone, so the
    // lambda only compares its address. The list is captured by reference and must therefore
    // outlive the context. Removing an item that was already taken out does nothing.
    QObject::connect(item, &QObject::destroyed, context, [&list, item]() { list.removeAll(item); });
}

template <typename T>
QList<QObject*> kyPaneMgrObjects(const QList<T*>& list)
{
    QList<QObject*> objects;
    for (T* item : list)
        objects.append(item);
    return objects;
}

} // namespace

// The state shared by all methods. Panes, groups and toolbars are plain pointers that drop out of
// their lists when the objects die, while layouts are held by counted references.
struct KyPaneMgr::Private
{
    KyMainWindow* mainWindow = nullptr;
    QList<KyPane*> panes;
    QList<KyPaneGroup*> groups;
    QList<KyToolBar*> toolBars;
    QList<KyTSharedPointer<KyPaneLayout>> layouts;
    KyActivityBar* activityBar = nullptr;
    // The chosen background ("None", "Cycle" or a base name), the file shown last and the timer
    // that steps through the files while the choice is "Cycle".
    QString activityImage;
    // Empty while no image has been shown or the choice is "None"; loadNextActivityBarImage() then
    // starts at "Default".
    QString activityImageFile;
    // Zero means that no timer runs.
    int activityTimer = 0;
    // Always one of the layouts, or null.
    KyPaneLayout* activeLayout = nullptr;
    KyCurtainWgt* curtain = nullptr;
    // The wish as last set, kept apart from the bar's isVisible(), which is also false while a
    // parent window is hidden.
    bool activityBarEnabled = true;
    QString sessionLayout;
    // The context of the connections that keep the lists above; the last member, so that it goes
    // first and no connection outlives the lists.
    QObject listed;
};

// Works without a main window and without an application: the curtain and the save on closing need
// the first, the default session path and the read at start the second.
KyPaneMgr::KyPaneMgr(KyMainWindow* mainWindow)
    : QWidget(mainWindow), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("PaneMgr"));
    d->mainWindow = mainWindow;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    d->activityBar = new KyActivityBar(this, "KavActivityBar");
    layout->addWidget(d->activityBar);
    if (mainWindow)
        d->curtain = new KyCurtainWgt(mainWindow);
    if (kyApp) {
        // Set before the connection below, so that restoreLayout() has a path even when nobody
        // calls setSessionLayout(). The empty qOverload picks the slots without arguments, which
        // use this stored path.
        d->sessionLayout = kyApp->getResourcesPath() + QStringLiteral("/layouts/user.ksx");
        // The start-up scripts have run by then, so a session path they set is the one read.
        connect(kyApp, &KyApp::starting, this, qOverload<>(&KyPaneMgr::restoreLayout));
    }
    if (mainWindow)
        connect(mainWindow, &KyMainWindow::aboutToClose, this, qOverload<>(&KyPaneMgr::saveLayout));
}

// Defined here because the unique_ptr needs the complete Private to delete it. The private data
// goes before the QWidget base deletes the child widgets, so panes still parented to the manager
// die when the list connections are already cut.
KyPaneMgr::~KyPaneMgr() = default;

// Walks the registered factories in order, which fixes the pane indexes used by getPane(),
// togglePane(int) and tearOffPane(int). Without settings the background becomes "Default".
unsigned int KyPaneMgr::startup(KyAppSettingsMgr* settings)
{
    const bool slave = kyApp && kyApp->isSlave();
    for (const KyClassFactory* factory : std::as_const(kyPaneMgrClasses())) {
        // This class gets a pane only in a slave application; without any application the flag is
        // false and it is left out too. The skip comes before the group is made, so no group is
        // added for it either.
        if (!slave && std::strcmp(factory->className(), "KyCirranePane") == 0)
            continue;
        QObject* made = factory->createInstance();
        // The cast gives null both for a factory that made nothing and for an object that is no
        // pane; deleting a null pointer is harmless, so one branch serves both.
        auto* pane = qobject_cast<KyPane*>(made);
        if (!pane) {
            delete made;
            qWarning("NULL pointer passed to KyPaneMgr::addPane()");
        } else {
            // Until a group takes it the pane waits, hidden, with the manager.
            pane->setParent(this);
            pane->hide();
            kyPaneMgrList(d->panes, pane, &d->listed);
        }
        // Made even when the factory gave no pane, so the number of groups follows the classes
        // handled and not the panes obtained.
        auto* group = new KyPaneGroup(d->mainWindow, this);
        group->hide();
        kyPaneMgrList(d->groups, group, &d->listed);
    }
    setActivityBarImage(settings ? settings->getStringValue(QStringLiteral("ActivityImage"), QStringLiteral("Default"))
                                 : QStringLiteral("Default"));
    return 0;
}

// Keeps the pointer itself, so the factory must live as long as the list is used. A second factory
// with a known class name is dropped silently and the first one stays.
void KyPaneMgr::addClass(const KyClassFactory* factory)
{
    if (!factory || !factory->inherits("KyPane")) {
        qWarning("Non-KyPane class factory type passed to KyPaneMgr::addClass()");
        return;
    }
    for (const KyClassFactory* known : std::as_const(kyPaneMgrClasses())) {
        if (std::strcmp(known->className(), factory->className()) == 0)
            return;
    }
    kyPaneMgrClasses().append(factory);
}

const QList<const KyClassFactory*>& KyPaneMgr::getClasses()
{
    return kyPaneMgrClasses();
}

KyMainWindow* KyPaneMgr::getMainWindow() const
{
    return d->mainWindow;
}

// Compares the name from the meta object, so only the pane's own class matches: asking for a base
// class does not find a pane derived from it.
KyPane* KyPaneMgr::findPane(const char* className) const
{
    if (!className) {
        qWarning("NULL pointer passed to KyPaneMgr::findPane()");
        return nullptr;
    }
    for (KyPane* pane : std::as_const(d->panes)) {
        if (std::strcmp(pane->metaObject()->className(), className) == 0)
            return pane;
    }
    return nullptr;
}

// Only a null string draws the warning; an empty one is searched for and simply matches no class.
// The temporary Latin-1 array lives until the call returns, which is as long as its data is
// needed.
KyPane* KyPaneMgr::findPane(const QString& className) const
{
    if (className.isNull()) {
        qWarning("NULL pointer passed to KyPaneMgr::findPane()");
        return nullptr;
    }
    return findPane(className.toLatin1().constData());
}

// Returns a copy of the list, so a caller may go on iterating while panes enter or leave the
// manager's own list.
QList<KyPane*> KyPaneMgr::paneListIterator() const
{
    return d->panes;
}

QList<KyPaneGroup*> KyPaneMgr::paneGroupListIterator() const
{
    return d->groups;
}

void KyPaneMgr::hideAllPaneGroups()
{
    for (KyPaneGroup* group : std::as_const(d->groups))
        group->hide();
}

void KyPaneMgr::refreshAll()
{
    for (KyPane* pane : std::as_const(d->panes))
        pane->refresh();
}

KyPaneGroup* KyPaneMgr::freeGroup() const
{
    for (KyPaneGroup* group : std::as_const(d->groups)) {
        if (group->getNumPanes() == 0)
            return group;
    }
    // With every group occupied the first one is shared, and value() gives null when there are no
    // groups at all.
    return d->groups.value(0, nullptr);
}

// A null or unknown name ends as KY_ITEM_DOES_NOT_EXIST; KY_ILLEGAL_ARGUMENT is left to the
// pointer overload. The other slots that take a class name do the same.
QVariant KyPaneMgr::showPane(const QString& className)
{
    KyPane* pane = findPane(className);
    return pane ? showPane(pane) : QVariant(KY_ITEM_DOES_NOT_EXIST);
}

// A pane in a group that is not auto-hidden is brought up where it is. A pane without a group, or
// in an auto-hide group, moves to a free group that floats at the pane's minimum size hint.
QVariant KyPaneMgr::showPane(KyPane* pane)
{
    if (!pane) {
        qWarning("NULL pointer passed to KyPaneMgr::showPane()");
        return KY_ILLEGAL_ARGUMENT;
    }
    KyPaneGroup* group = pane->getPaneGroup();
    if (group && !group->isAutoHideOn()) {
        group->show();
        group->showPane(pane);
        return 0;
    }
    // Taken out before freeGroup() looks for an empty group, so the group just left can itself be
    // chosen if this was its last pane.
    if (group)
        group->removePane(pane);
    group = freeGroup();
    if (!group) {
        qWarning("No pane group in KyPaneMgr::showPane()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // Halfway between the screen's origin and the window's centre.
    const QRect window = d->mainWindow ? d->mainWindow->geometry() : QRect();
    // For a window at (200, 100) of 1600 by 900 the edges are 200 and 1799, 100 and 999: x is 1999
    // / 2 / 2 = 499 and y is 1099 / 2 / 2 = 274 in integer division. Without a main window the
    // null rectangle has the edges 0 and -1, which gives (0, 0).
    group->setGeometry(QRect(QPoint((window.left() + window.right()) / 2 / 2, (window.top() + window.bottom()) / 2 / 2),
                             pane->minimumSizeHint()));
    group->undock();
    group->insertPane(pane, -1);
    group->show();
    group->showPane(pane);
    return 0;
}

void KyPaneMgr::showAllPanes()
{
    for (KyPane* pane : std::as_const(d->panes))
        showPane(pane);
}

QVariant KyPaneMgr::hidePane(const QString& className)
{
    KyPane* pane = findPane(className);
    return pane ? hidePane(pane) : QVariant(KY_ITEM_DOES_NOT_EXIST);
}

QVariant KyPaneMgr::hidePane(KyPane* pane)
{
    if (!pane) {
        qWarning("NULL pointer passed to KyPaneMgr::hidePane()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // A pane that no group holds is left as it is, and the answer is still 0.
    if (KyPaneGroup* group = pane->getPaneGroup())
        group->hidePane(pane);
    return 0;
}

void KyPaneMgr::hideAllPanes()
{
    for (KyPane* pane : std::as_const(d->panes))
        hidePane(pane);
}

QVariant KyPaneMgr::togglePane(const QString& className)
{
    KyPane* pane = findPane(className);
    return pane ? togglePane(pane) : QVariant(KY_ITEM_DOES_NOT_EXIST);
}

QVariant KyPaneMgr::togglePane(KyPane* pane)
{
    if (!pane) {
        qWarning("NULL pointer passed to KyPaneMgr::togglePane()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // isVisible() is false also when only a parent of the pane is hidden, so toggling a pane
    // inside a hidden group shows it.
    return pane->isVisible() ? hidePane(pane) : showPane(pane);
}

// The index counts in the order of getPane(); an index outside the list warns and changes nothing.
QVariant KyPaneMgr::togglePane(int index)
{
    if (index < 0 || index >= d->panes.size()) {
        qWarning("Index out of range in KyPaneMgr::togglePane()");
        return KY_ILLEGAL_ARGUMENT;
    }
    return togglePane(d->panes.at(index));
}

QVariant KyPaneMgr::tearOffPane(const QString& className, int x, int y)
{
    KyPane* pane = findPane(className);
    return pane ? tearOffPane(pane, x, y) : QVariant(KY_ITEM_DOES_NOT_EXIST);
}

QVariant KyPaneMgr::tearOffPane(KyPane* pane, int x, int y)
{
    if (!pane) {
        qWarning("NULL pointer passed to KyPaneMgr::tearOffPane()");
        return KY_ILLEGAL_ARGUMENT;
    }
    KyPaneGroup* group = pane->getPaneGroup();
    // Read from the group the pane is in now, before the pane may move to another one, because the
    // new position is reckoned from that group's drag offset. A pane without a group uses (0, 0).
    const QPoint offset = group ? group->getDragOffset().toPoint() : QPoint();
    // A group that holds just this pane floats as a whole. Otherwise the pane moves to a free
    // group, so that its neighbours stay where they are.
    if (!group || group->getNumPanes() != 1) {
        group = freeGroup();
        if (!group) {
            qWarning("No pane group in KyPaneMgr::tearOffPane()");
            return 0;
        }
        pane->moveToGroup(group);
    }
    group->undock();
    // With an offset of (-10, -8) a call for (400, 300) puts the group at (390, 292).
    group->move(x + offset.x(), y + offset.y());
    group->show();
    group->showPane(pane);
    return 0;
}

QVariant KyPaneMgr::tearOffPane(int index, int x, int y)
{
    if (index < 0 || index >= d->panes.size()) {
        qWarning("Index out of range in KyPaneMgr::tearOffPane()");
        return KY_ILLEGAL_ARGUMENT;
    }
    return tearOffPane(d->panes.at(index), x, y);
}

QVariant KyPaneMgr::showPaneGroup(int which)
{
    KyPaneGroup* group = getPaneGroup(which);
    return group ? showPaneGroup(group) : QVariant(KY_ITEM_DOES_NOT_EXIST);
}

QVariant KyPaneMgr::showPaneGroup(KyPaneGroup* group)
{
    if (!group) {
        qWarning("NULL pointer passed to KyPaneMgr::showPaneGroup()");
        return KY_ILLEGAL_ARGUMENT;
    }
    group->show();
    return 0;
}

QVariant KyPaneMgr::hidePaneGroup(int which)
{
    KyPaneGroup* group = getPaneGroup(which);
    return group ? hidePaneGroup(group) : QVariant(KY_ITEM_DOES_NOT_EXIST);
}

QVariant KyPaneMgr::hidePaneGroup(KyPaneGroup* group)
{
    if (!group) {
        qWarning("NULL pointer passed to KyPaneMgr::hidePaneGroup()");
        return KY_ILLEGAL_ARGUMENT;
    }
    group->hide();
    return 0;
}

// Starts with no area and fills it in only for the four sides, so NO_DOCKING, an unknown number
// and a manager without a main window all end in undock().
QVariant KyPaneMgr::movePaneGroup(KyPaneGroup* group, int dock)
{
    if (!group) {
        qWarning("NULL pointer passed to KyPaneMgr::movePaneGroup()");
        return KY_ILLEGAL_ARGUMENT;
    }
    KyDockArea* area = nullptr;
    if (KyMainWindow* window = getMainWindow()) {
        switch (dock) {
        case DOCK_LEFT:
            area = window->getLeftDockArea();
            break;
        case DOCK_TOP:
            area = window->getTopDockArea();
            break;
        case DOCK_RIGHT:
            area = window->getRightDockArea();
            break;
        case DOCK_BOTTOM:
            area = window->getBottomDockArea();
            break;
        default:
            break;
        }
    }
    if (area)
        group->dock(area, false);
    else
        group->undock();
    return 0;
}

QVariant KyPaneMgr::movePaneGroup(KyPaneGroup*, int, int, bool)
{
    return 0;
}

void KyPaneMgr::clearAllGroups()
{
    for (KyPaneGroup* group : std::as_const(d->groups))
        group->removeAllPanes();
}

int KyPaneMgr::getNumPanes() const
{
    return int(d->panes.size());
}

QList<QObject*> KyPaneMgr::getPaneList() const
{
    return kyPaneMgrObjects(d->panes);
}

// Any index outside the list, negative ones included, gives null without a warning, unlike
// getPaneGroup().
KyPane* KyPaneMgr::getPane(int which) const
{
    return d->panes.value(which, nullptr);
}

int KyPaneMgr::getNumPaneGroups() const
{
    return int(d->groups.size());
}

KyPaneGroup* KyPaneMgr::getPaneGroup(int which) const
{
    if (which < 0 || which >= d->groups.size()) {
        qWarning("Index out of range in KyPaneMgr::getPaneGroup()");
        return nullptr;
    }
    return d->groups.at(which);
}

QList<QObject*> KyPaneMgr::getPaneGroupList() const
{
    return kyPaneMgrObjects(d->groups);
}

// Asks the tab bars of all four sides in turn and skips a side that has none.
bool KyPaneMgr::isUnpinnedMenu(const KyPane* pane) const
{
    if (!d->mainWindow)
        return false;
    for (int loc : {KyTop, KyBottom, KyLeft, KyRight}) {
        KyAutoHideTabBar* bar = d->mainWindow->getAutoHideTabBar(loc);
        if (bar && bar->hasTab(pane))
            return true;
    }
    return false;
}

QList<KyToolBar*> KyPaneMgr::toolBarListIterator() const
{
    return d->toolBars;
}

int KyPaneMgr::getNumToolBars() const
{
    return int(d->toolBars.size());
}

KyToolBar* KyPaneMgr::getToolBar(int which) const
{
    return which >= 0 && which < d->toolBars.size() ? d->toolBars.at(which) : nullptr;
}

// The label is compared with the bar's object name, case included, so a bar whose object name is
// changed later is found only by the new one.
KyToolBar* KyPaneMgr::findToolBar(const QString& label) const
{
    for (KyToolBar* bar : std::as_const(d->toolBars)) {
        if (bar->objectName() == label)
            return bar;
    }
    return nullptr;
}

KyToolBar* KyPaneMgr::createToolBar(const QString& label)
{
    if (KyToolBar* found = findToolBar(label))
        return found;
    auto* bar = new KyToolBar(label, d->mainWindow);
    if (d->mainWindow)
        d->mainWindow->addToolBar(bar);
    // The layouts decide which bars are shown. The bar gets no native window of its own ahead of
    // time: one native child makes the whole window native, and the views then lose their GL surface.
    bar->hide();
    // Listed before the signal goes out, so that a receiver already finds the new bar.
    kyPaneMgrList(d->toolBars, bar, &d->listed);
    emit toolbarListChanged();
    return bar;
}

void KyPaneMgr::removeToolBar(const QString& label)
{
    KyToolBar* bar = findToolBar(label);
    if (!bar)
        return;
    // Leaves the list and the window before it is deleted, so receivers of the signal no longer
    // meet it; the destroyed() handler then finds nothing left to remove.
    d->toolBars.removeOne(bar);
    if (d->mainWindow)
        d->mainWindow->removeToolBar(bar);
    delete bar;
    emit toolbarListChanged();
}

void KyPaneMgr::hideAllToolBars()
{
    for (KyToolBar* bar : std::as_const(d->toolBars))
        bar->hide();
}

void KyPaneMgr::removeAllToolBars()
{
    // The list is emptied first and the loop runs over the old contents, because each delete
    // triggers a handler that edits the member list. The signal comes once, after the last bar is
    // gone.
    const QList<KyToolBar*> bars = std::exchange(d->toolBars, {});
    for (KyToolBar* bar : bars) {
        if (d->mainWindow)
            d->mainWindow->removeToolBar(bar);
        delete bar;
    }
    emit toolbarListChanged();
}

int KyPaneMgr::getNumLayouts() const
{
    return int(d->layouts.size());
}

KyPaneLayout* KyPaneMgr::getLayout(int which) const
{
    if (which < 0 || which >= d->layouts.size()) {
        qWarning("Index out of range in KyPaneMgr::getLayout()");
        return nullptr;
    }
    return d->layouts.at(which);
}

// Labels are not compared: two layouts with the same label can both be listed, and findLayout()
// then gives the earlier one.
void KyPaneMgr::addLayout(KyPaneLayout* layout)
{
    if (!layout) {
        qWarning("NULL pointer passed to KyPaneMgr::addLayout()");
        return;
    }
    d->layouts.append(layout);
    KyScriptOwnership::take(layout);
    // Activating applies the layout to the window at once, so activeLayoutChanged() is emitted
    // before layoutListChanged().
    if (!d->activeLayout)
        setActiveLayout(int(d->layouts.size()) - 1);
    emit layoutListChanged();
}

void KyPaneMgr::appendReadLayouts(const QList<KyPaneLayout*>& layouts)
{
    for (KyPaneLayout* layout : layouts)
        d->layouts.append(layout);
    emit layoutListChanged();
}

KyPaneLayout* KyPaneMgr::findLayout(const QString& label) const
{
    for (const KyTSharedPointer<KyPaneLayout>& layout : std::as_const(d->layouts)) {
        if (layout->label() == label)
            return layout.getPointer();
    }
    return nullptr;
}

// An existing layout of that label is returned untouched and the description given here is
// ignored.
KyPaneLayout* KyPaneMgr::createLayout(const QString& label, const QString& description)
{
    if (KyPaneLayout* found = findLayout(label))
        return found;
    auto* layout = new KyPaneLayout(label, description);
    // A new layout starts from the window as it is, so that switching to it changes nothing on
    // screen; an empty one would take every pane and bar away.
    if (d->mainWindow)
        layout->memorize(d->mainWindow);
    d->layouts.append(layout);
    if (!d->activeLayout)
        setActiveLayout(int(d->layouts.size()) - 1);
    emit layoutListChanged();
    return layout;
}

// Removes the first layout with that label and answers false, without a warning, when there is
// none.
bool KyPaneMgr::removeLayout(const QString& label)
{
    for (int i = 0; i < d->layouts.size(); ++i) {
        if (d->layouts.at(i)->label() == label)
            return removeLayout(i);
    }
    return false;
}

bool KyPaneMgr::removeLayout(int which)
{
    if (which < 0 || which >= d->layouts.size()) {
        qWarning("Index out of range in KyPaneMgr::removeLayout()");
        return false;
    }
    // The list's reference may be the last: the active pointer must not outlive it.
    if (d->layouts.at(which) == d->activeLayout)
        d->activeLayout = nullptr;
    // No other layout takes over and the window keeps its arrangement. If the active one went, the
    // next layout that comes through addLayout() or createLayout() becomes active.
    d->layouts.removeAt(which);
    emit layoutListChanged();
    return true;
}

// Signals real changes only: setting the present state again returns early.
void KyPaneMgr::enableActivityBar(bool onOff)
{
    if (d->activityBarEnabled == onOff)
        return;
    d->activityBarEnabled = onOff;
    d->activityBar->setVisible(onOff);
    emit activityBarEnabled(onOff);
}

bool KyPaneMgr::isActivityBarEnabled() const
{
    return d->activityBarEnabled;
}

namespace {

QString kyBackgroundsFolder()
{
    // Ends in a slash, so that a file name can be appended directly.
    return kyApp ? kyApp->getResourcesPath() + QStringLiteral("/images/backgrounds/") : QString();
}

// The image files of the backgrounds folder, in name order regardless of case.
QStringList kyBackgroundFiles()
{
    // Without an application the folder is empty; QDir would read an empty path as the current
    // directory and list unrelated images, hence the early return.
    const QString folder = kyBackgroundsFolder();
    if (folder.isEmpty())
        return {};
    // These patterns ignore letter case unless QDir::CaseSensitive is given, so "Sky.PNG" is
    // listed too.
    return QDir(folder).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files,
                                  QDir::Name | QDir::IgnoreCase);
}

// A name becomes part of a file name of the backgrounds folder, so it must stay one component.
bool kyIsPlainImageName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

const char* const kyNoImageWarning = "Could not find file for image %s in KyPaneMgr::setActivityBarImage()";

} // namespace

// Records the choice first and then looks for the picture, so a plain name without a matching file
// still becomes the choice and is stored, while the bar keeps the image it had.
void KyPaneMgr::setActivityBarImage(const QString& name)
{
    if (name == d->activityImage)
        return;
    // Also a name read from the settings: it is refused before it names a file or is stored again.
    if (!kyIsPlainImageName(name)) {
        qWarning(kyNoImageWarning, name.toLocal8Bit().constData());
        return;
    }
    d->activityImage = name;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr)
        settings->setStringValue(QStringLiteral("ActivityImage"), name);
    if (name == QLatin1String("Cycle")) {
        // The cycle runs on while it is the choice; every other choice ends it.
        if (!d->activityTimer)
            d->activityTimer = startTimer(10000);
        // The cycle starts at "Default", and each timer step goes on from the file shown last. The
        // timer fires every 10000 milliseconds.
        showActivityBarImage(QStringLiteral("Default"));
        return;
    }
    if (d->activityTimer) {
        killTimer(d->activityTimer);
        d->activityTimer = 0;
    }
    if (name == QLatin1String("None")) {
        // Forgetting the file makes the next loadNextActivityBarImage() begin at "Default" again.
        d->activityImageFile.clear();
        d->activityBar->setImage(QPixmap());
        return;
    }
    showActivityBarImage(name);
}

void KyPaneMgr::showActivityBarImage(const QString& base)
{
    // The file of that base name as the folder lists it: the extension in any letter case, as
    // the list of choices offers such files too.
    const QStringList files = kyBackgroundFiles();
    QString file;
    // The extension is the outer loop, so a PNG anywhere in the list beats a JPEG: with "Sky.jpg"
    // and "Sky.PNG" the first pass takes "Sky.PNG", and the filled name blocks the second pass.
    // The base name must match in letter case and keeps inner dots: "a.b.png" has the base "a.b".
    for (const char* extension : {"png", "jpg"}) {
        for (const QString& candidate : files) {
            const QFileInfo info(candidate);
            if (file.isEmpty() && info.completeBaseName() == base
                && info.suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
                file = candidate;
        }
    }
    // With no match both the picture and the remembered file stay as they were.
    if (file.isEmpty()) {
        qWarning(kyNoImageWarning, base.toLocal8Bit().constData());
        return;
    }
    // The file counts as shown even when it does not decode, so that the next image follows it.
    d->activityImageFile = file;
    QPixmap image;
    if (!image.load(kyBackgroundsFolder() + file)) {
        qWarning("Could not read image file %s in KyPaneMgr::setActivityBarImage()", file.toLocal8Bit().constData());
        return;
    }
    d->activityBar->setImage(image);
}

void KyPaneMgr::loadNextActivityBarImage()
{
    const QStringList files = kyBackgroundFiles();
    // The position is -1 when nothing was shown or the file has since left the folder.
    const qsizetype at = d->activityImageFile.isEmpty() ? -1 : files.indexOf(d->activityImageFile);
    // With Blue.png, Default.png and Sky.jpg, the step after Sky.jpg is (2 + 1) % 3 = 0, so
    // Blue.png. The remainder is taken only when the file was found, so the list is not empty
    // there.
    const QString next = at < 0 ? QString() : files.at((at + 1) % files.size());
    // Only the base name is passed on. For "Sky.jpg" followed by "Sky.png" that shows the PNG, and
    // the next step counts from there, past both files.
    const QString base = next.isEmpty() ? QStringLiteral("Default") : QFileInfo(next).completeBaseName();
    // While cycling, a step shows the next image and leaves the choice as it is.
    if (d->activityImage == QLatin1String("Cycle"))
        showActivityBarImage(base);
    else
        setActivityBarImage(base);
}

QString KyPaneMgr::getActivityBarImage() const
{
    return d->activityImage;
}

QStringList KyPaneMgr::getActivityBarImageList() const
{
    // The fixed choices come first whether or not a Default file exists; the loop leaves that base
    // name out so that it is not listed twice.
    QStringList names{QStringLiteral("None"), QStringLiteral("Cycle"), QStringLiteral("Default")};
    for (const QString& file : kyBackgroundFiles()) {
        const QString base = QFileInfo(file).completeBaseName();
        if (base != QLatin1String("Default"))
            names << base;
    }
    return names;
}

// Other timers of the widget are passed on to the base class.
void KyPaneMgr::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == d->activityTimer)
        loadNextActivityBarImage();
    else
        QWidget::timerEvent(event);
}

int KyPaneMgr::getActiveLayoutIndex() const
{
    for (int i = 0; i < d->layouts.size(); ++i) {
        if (d->layouts.at(i) == d->activeLayout)
            return i;
    }
    return -1;
}

void KyPaneMgr::removeAllLayouts()
{
    // Cleared first, because emptying the list may delete the layout it points to. The window
    // keeps its arrangement and activeLayoutChanged() is not emitted.
    d->activeLayout = nullptr;
    d->layouts.clear();
    emit layoutListChanged();
}

KyPaneLayout* KyPaneMgr::getActiveLayout() const
{
    return d->activeLayout;
}

void KyPaneMgr::setActiveLayout(int which)
{
    if (which < 0 || which >= d->layouts.size()) {
        qWarning("Index out of range in KyPaneMgr::setActiveLayout()");
        return;
    }
    setActiveLayout(d->layouts.at(which).getPointer());
}

// Switches the window in a fixed order: memorise the old layout, lock the views, raise the
// curtain, restore, let events run, then undo curtain and lock.
void KyPaneMgr::setActiveLayout(KyPaneLayout* layout)
{
    if (!layout) {
        qWarning("NULL pointer passed KyPaneMgr::setActiveLayout()");
        return;
    }
    int which = -1;
    for (int i = 0; i < d->layouts.size(); ++i) {
        if (d->layouts.at(i) == layout)
            which = i;
    }
    // A layout that is not in the list is ignored, which keeps the active pointer within the list.
    // Choosing the active layout again does not restore it, so changes made by the user stay.
    if (layout == d->activeLayout || which < 0)
        return;
    // The arrangement the user made stays with the layout being left.
    if (d->activeLayout)
        d->activeLayout->memorize(d->mainWindow);
    // Set before restore() and the signal, so that code running during either sees the new layout
    // as the active one.
    d->activeLayout = layout;
    // The views draw once at the end, and the user sees the old window until the new one settled.
    KyViewportMgr* views = d->mainWindow ? d->mainWindow->getViewportMgr() : nullptr;
    if (views)
        views->lockRedraws();
    // The curtain exists only with a main window, so testing it first also guards the window
    // pointer. The result is kept so that hiding matches showing even if visibility changes in
    // between.
    const bool curtain = d->curtain && d->mainWindow->isVisible();
    if (curtain)
        d->curtain->show();
    layout->restore(d->mainWindow);
    emit activeLayoutChanged(which);
    // Handles pending events, such as posted layout requests, while the curtain is still up. Other
    // queued events, user input included, run here as well, so nothing after this line uses the
    // layout pointer.
    QCoreApplication::processEvents();
    if (curtain)
        d->curtain->hide();
    if (views) {
        // Unlocked before the repaint is requested, so that this repaint is not made under the
        // lock.
        views->unlockRedraws();
        views->repaintActive3DViewport();
    }
}

// The path is stored before the application's state is checked: before the start it is enough to
// keep it, as the starting signal triggers the read. When the read happens here its error code is
// returned, the path stays set and the basic layout is not tried.
unsigned int KyPaneMgr::setSessionLayout(const QString& path)
{
    if (path == d->sessionLayout)
        return 0;
    d->sessionLayout = path;
    if (!kyApp || !(kyApp->isStarting() || kyApp->isRunning()))
        return 0;
    return restoreLayout(path);
}

QString KyPaneMgr::getSessionLayout() const
{
    return d->sessionLayout;
}

QString KyPaneMgr::basicLayoutPath()
{
    if (!kyApp)
        return QString();
    const QDir folder(kyApp->getResourcesPath() + QStringLiteral("/layouts"));
    const QString name = QStringLiteral("basic.ksx");
    if (QFileInfo(folder.filePath(name)).isFile())
        return folder.filePath(name);
    // The file has been shipped as "Basic.ksx" too, from systems whose file names ignore case.
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The files come sorted by name, so among several spellings the first in that order is taken.
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    }
    // With no match the usual path is returned all the same, and the failure shows when that file
    // is read.
    return folder.filePath(name);
}

// Falling back to the basic layout leaves the session path unchanged, so closing the window still
// saves to the session file and not to the basic one.
void KyPaneMgr::restoreLayout()
{
    if (restoreLayout(d->sessionLayout) != 0)
        restoreLayout(basicLayoutPath());
}

void KyPaneMgr::saveLayout()
{
    saveLayout(d->sessionLayout);
}
