/*
 * Puts a hierarchy view into a pane and forwards the pane's switches, sorting and expanding to it.
 * The view holds the state of the switches, and the pane keeps only the sort type. Switch setters
 * go through one table and kyHierarchySet, which changes the view and emits the pane's signal only
 * on a real change. Saving and restoring run over the same table, so a restored pane announces its
 * changes as if a user had made them.
 */
#include "interface/kyhierarchypane.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyhierarchyview.h"
#include "interface/kymenu.h"
#include "interface/kypanesettings.h"
#include "style/kystyle.h"

#include <new>

namespace {

// One switch of the view as the pane forwards it: how to read and set it, what to announce, and
// the key it is kept under (none for the switches that every new pane starts with).
struct KyHierarchySwitch
{
    // Member pointers let one function and one loop serve the switches: get and set are called on
    // the view, changed on the pane.
    bool (KyHierarchyView::*get)() const;
    void (KyHierarchyView::*set)(bool);
    void (KyHierarchyPane::*changed)(bool);
    const char* key;
    bool restoredDefault;
};

// These values index the table below, so both must keep the same order. restoreSettings loops from
// Figures to InPlace; a switch added after InPlace would be saved but not restored unless that
// bound moves too.
enum KyHierarchySwitchId { Figures, Objects, Lights, Cameras, WarpFields, Hidden, InPlace };

// restoredDefault counts only for rows with a key. Warp fields and hidden nodes have none, so
// saving and restoring pass them over.
const KyHierarchySwitch kyHierarchySwitches[] = {
        {&KyHierarchyView::showingFigures, &KyHierarchyView::showFigures, &KyHierarchyPane::showingFiguresChanged,
         "ShowFigures", true},
        {&KyHierarchyView::showingObjects, &KyHierarchyView::showObjects, &KyHierarchyPane::showingObjectsChanged,
         "ShowObjects", true},
        {&KyHierarchyView::showingLights, &KyHierarchyView::showLights, &KyHierarchyPane::showingLightsChanged,
         "ShowLights", true},
        {&KyHierarchyView::showingCameras, &KyHierarchyView::showCameras, &KyHierarchyPane::showingCamerasChanged,
         "ShowCameras", true},
        {&KyHierarchyView::showingWarpFields, &KyHierarchyView::showWarpFields,
         &KyHierarchyPane::showingWarpFieldsChanged, nullptr, true},
        {&KyHierarchyView::showingHidden, &KyHierarchyView::showHidden, &KyHierarchyPane::showingHiddenChanged,
         nullptr, false},
        {&KyHierarchyView::parentInPlace, &KyHierarchyView::setParentInPlace, &KyHierarchyPane::parentInPlaceChanged,
         "ParentInPlace", false},
};

// The single path by which the pane changes a switch.
void kyHierarchySet(KyHierarchyPane* pane, KyHierarchyView* view, KyHierarchySwitchId id, bool onOff)
{
    const KyHierarchySwitch& s = kyHierarchySwitches[id];
    // Stops repeated calls from announcing nothing new, and ends the loop when a slot of the
    // signal sets the same value again.
    if ((view->*s.get)() == onOff)
        return;
    (view->*s.set)(onOff);
    // Emitted after the view has changed, so a slot that asks the pane already reads the new
    // value.
    emit(pane->*s.changed)(onOff);
}

// The words stored in the settings. They must match those compared in restoreSettings, or a saved
// order comes back as none.
QString kyHierarchySortText(KyHierarchyPane::SortType type)
{
    switch (type) {
    case KyHierarchyPane::SortAscending:
        return QStringLiteral("Ascending");
    case KyHierarchyPane::SortDescending:
        return QStringLiteral("Descending");
    default:
        return QStringLiteral("None");
    }
}

} // namespace

struct KyHierarchyPane::Private
{
    // The view is not asked for its order, so sorting set on the view directly would not show
    // here.
    SortType sortType = SortNone;
    KyHierarchyView* view = nullptr;
};

KyHierarchyPane::KyHierarchyPane()
    : KyPane(tr("Scene"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->view = new (std::nothrow) KyHierarchyView(this, "SceneHierarchy");
    if (!d->view)
        throw QStringLiteral("Out of Memory");
    // The view's signal is passed straight on as the pane's own, so listeners need not know the
    // view.
    connect(d->view, &KyHierarchyView::contextMenuAboutToShow, this, &KyHierarchyPane::contextMenuAboutToShow);
    // The help is looked up by the view's object name, so it has to come after the view is made.
    // Without an application object or help manager the view simply goes without.
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->view);
    setMinimumHeight(250);
    setMinimumWidth(100);
}

KyHierarchyPane::~KyHierarchyPane() = default;

KyHierarchyView* KyHierarchyPane::getView() const
{
    // Switches changed through this pointer are seen by the pane's getters, which read the view,
    // but skip the pane's signals.
    return d->view;
}

void KyHierarchyPane::refresh()
{
    d->view->refresh();
}

void KyHierarchyPane::setShowFigures(bool onOff)
{
    kyHierarchySet(this, d->view, Figures, onOff);
}

void KyHierarchyPane::setShowObjects(bool onOff)
{
    kyHierarchySet(this, d->view, Objects, onOff);
}

void KyHierarchyPane::setShowLights(bool onOff)
{
    kyHierarchySet(this, d->view, Lights, onOff);
}

void KyHierarchyPane::setShowCameras(bool onOff)
{
    kyHierarchySet(this, d->view, Cameras, onOff);
}

void KyHierarchyPane::setShowWarpFields(bool onOff)
{
    kyHierarchySet(this, d->view, WarpFields, onOff);
}

void KyHierarchyPane::setShowHidden(bool onOff)
{
    kyHierarchySet(this, d->view, Hidden, onOff);
}

void KyHierarchyPane::setParentInPlace(bool onOff)
{
    kyHierarchySet(this, d->view, InPlace, onOff);
}

void KyHierarchyPane::toggleShowFigures()
{
    // The present state is read from the view each time, so the toggle is right even after the
    // view was switched directly. The other toggles work the same way.
    setShowFigures(!showingFigures());
}

void KyHierarchyPane::toggleShowObjects()
{
    setShowObjects(!showingObjects());
}

void KyHierarchyPane::toggleShowLights()
{
    setShowLights(!showingLights());
}

void KyHierarchyPane::toggleShowCameras()
{
    setShowCameras(!showingCameras());
}

void KyHierarchyPane::toggleShowWarpFields()
{
    setShowWarpFields(!showingWarpFields());
}

void KyHierarchyPane::toggleShowHidden()
{
    setShowHidden(!showingHidden());
}

void KyHierarchyPane::toggleParentInPlace()
{
    setParentInPlace(!parentInPlace());
}

bool KyHierarchyPane::showingFigures() const
{
    return d->view->showingFigures();
}

bool KyHierarchyPane::showingObjects() const
{
    return d->view->showingObjects();
}

bool KyHierarchyPane::showingLights() const
{
    return d->view->showingLights();
}

bool KyHierarchyPane::showingCameras() const
{
    return d->view->showingCameras();
}

bool KyHierarchyPane::showingWarpFields() const
{
    return d->view->showingWarpFields();
}

bool KyHierarchyPane::showingHidden() const
{
    return d->view->showingHidden();
}

bool KyHierarchyPane::parentInPlace() const
{
    return d->view->parentInPlace();
}

KyHierarchyPane::SortType KyHierarchyPane::sortType() const
{
    return d->sortType;
}

void KyHierarchyPane::sort(SortType type)
{
    // A new pane starts with SortNone, so asking for it at first neither touches the view nor
    // emits.
    if (type == d->sortType)
        return;
    // No sorting is passed as column -1; both orders use column 0, the one with the labels.
    if (type == SortNone)
        d->view->setSorting(-1, Qt::AscendingOrder);
    else if (type == SortAscending)
        d->view->setSorting(0, Qt::AscendingOrder);
    else if (type == SortDescending)
        d->view->setSorting(0, Qt::DescendingOrder);
    // Stored before the signal, so that a slot calling sortType() gets the new order and one
    // calling sort() with it returns at once.
    d->sortType = type;
    emit sortingChanged(type);
}

void KyHierarchyPane::sortNone()
{
    sort(SortNone);
}

void KyHierarchyPane::sortAscending()
{
    sort(SortAscending);
}

void KyHierarchyPane::sortDescending()
{
    sort(SortDescending);
}

void KyHierarchyPane::expandAll()
{
    d->view->expandAll();
}

void KyHierarchyPane::expandSelected()
{
    d->view->expandSelected();
}

void KyHierarchyPane::closeAll()
{
    d->view->closeAll();
}

void KyHierarchyPane::closeSelected()
{
    d->view->closeSelected();
}

int KyHierarchyPane::getOptionsMenuVersion() const
{
    return 2;
}

void KyHierarchyPane::buildOptionsMenu(KyActionMenu* menu) const
{
    // Checked before the submenus are made, as they would have no menu to go into.
    if (!menu)
        return;
    auto* show = new KyActionMenu;
    // Actions are named by text, so the compiler does not notice a misspelled name here or in the
    // lists below.
    for (const char* name : {"KyHPShowFiguresAction", "KyHPShowObjectsAction", "KyHPShowLightsAction",
                             "KyHPShowCamerasAction", "KyHPShowWarpFieldsAction"})
        show->insertAction(QLatin1String(name));
    show->insertSeparator();
    show->insertAction(QStringLiteral("KyHPShowHiddenAction"));
    menu->insertMenu(QStringLiteral("Show"), show);

    auto* select = new KyActionMenu;
    for (const char* name : {"KyHPSelectAllAction", "KyHPSelectFiguresAction", "KyHPSelectObjectsAction",
                             "KyHPSelectLightsAction", "KyHPSelectCamerasAction", "KyHPSelectWarpFieldsAction"})
        select->insertAction(QLatin1String(name));
    menu->insertMenu(QStringLiteral("Select"), select);

    // Each inner list is one block of the menu below the two submenus; the order here is the order
    // shown.
    const std::initializer_list<const char*> groups[] = {
            {"KyHPNoSortAction", "KyHPSortAscendAction", "KyHPSortDescendAction"},
            {"KyHPExpandAllAction", "KyHPCloseAllAction"},
            {"KyHPExpandSelectedAction", "KyHPCloseSelectedAction"},
            {"KyHPInvertSelectionAction"},
            {"KyHPTogglePIPAction"},
    };
    for (const auto& group : groups) {
        // A separator comes before each group, so the first one divides the submenus from the
        // single actions and none is left at the end.
        menu->insertSeparator();
        for (const char* name : group)
            menu->insertAction(QLatin1String(name));
    }
}

void KyHierarchyPane::saveSettings(KyPaneSettings& settings) const
{
    for (const KyHierarchySwitch& s : kyHierarchySwitches) {
        // A null key marks a switch that is not kept between sessions.
        if (s.key)
            settings.setBoolValue(QLatin1String(s.key), (d->view->*s.get)());
    }
    // Stored as a word rather than a number, so saved settings don't depend on the order of the
    // enum.
    settings.setStringValue(QStringLiteral("Sorting"), kyHierarchySortText(d->sortType));
}

void KyHierarchyPane::restoreSettings(const KyPaneSettings& settings)
{
    for (int id = Figures; id <= InPlace; ++id) {
        const KyHierarchySwitch& s = kyHierarchySwitches[id];
        // If "ShowLights" was saved as false and the view shows lights, they are turned off and
        // showingLightsChanged(false) is emitted; if they are already off, nothing happens.
        // restoredDefault is passed along as the fallback.
        if (s.key)
            kyHierarchySet(this, d->view, KyHierarchySwitchId(id), settings.getBoolValue(QLatin1String(s.key), s.restoredDefault));
    }
    // Words other than the two orders, "None" included, end in no sorting.
    const QString sorting = settings.getStringValue(QStringLiteral("Sorting"), QStringLiteral("None"));
    if (sorting == QLatin1String("Ascending"))
        sort(SortAscending);
    else if (sorting == QLatin1String("Descending"))
        sort(SortDescending);
    else
        sort(SortNone);
}

void KyHierarchyPane::resizeEvent(QResizeEvent* event)
{
    KyPane::resizeEvent(event);
    // The metric is read anew on each resize, so a changed margin shows from the next one on.
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    // The view is placed by hand, with the margin on all four sides: a margin of 5 in a pane 200
    // wide puts it at x = 5 with a width of 190.
    d->view->setGeometry(m, m, width() - 2 * m, height() - 2 * m);
}
