#include "interface/kypanelayout.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "elements/kycamera.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockareacolumn.h"
#include "interface/kylocation.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanegrouptabwidget.h"
#include "interface/kypanemgr.h"
#include "interface/kypanesettings.h"
#include "interface/kytoolbar.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <algorithm>
#include <array>
#include <climits>

// The location of a record that names none of the four edges.
constexpr int kyNoLocation = -1;

// One pane group as a layout remembers it.
struct KyPaneLayoutGrp
{
    // With autoHidden this gives three kinds of record: auto-hidden, docked, or, with both false,
    // floating. The kind decides which of the other fields are written to the file.
    bool docked = false;
    bool minimizeColumn = false;
    bool autoHidden = false;
    int column = 0;
    // Place within the column, counted from 0.
    int index = 0;
    // Belongs to the column, so groups that share a column carry the same value; preferredLength
    // is the group's own.
    int preferredDepth = 0;
    int preferredLength = 0;
    int columnDimension = 0;
    unsigned int autoHideIndex = 0;
    // Position and size of a floating group. For an auto-hidden one the file keeps just the size,
    // and for a docked one it stays null.
    QRect rect;
    int location = kyNoLocation;
    // In tab order, which restore follows when it moves the panes into the group.
    QStringList paneClasses;
    QString currentPane;
};

// One main-window toolbar as a layout remembers it.
struct KyPaneLayoutBar
{
    // The number of visible bars that stand before this one in the same area.
    int index = 0;
    bool docked = false;
    QString name;
    int location = kyNoLocation;
};

// One pane's own settings as a layout remembers them.
struct KyPaneLayoutPane
{
    QString className;
    // Made with the record, so reading and saving need no null check. As a unique_ptr it also
    // makes the record move-only, hence the std::move at each push_back.
    std::unique_ptr<KyPaneSettings> settings = std::make_unique<KyPaneSettings>();
};

// A group waiting for its turn in the docking pass of a restore.
struct KyDockedGroup
{
    KyPaneGroup* group = nullptr;
    int column = 0;
    int index = 0;
    int preferredDepth = 100;
    int preferredLength = 200;
    bool minimizeColumn = false;
};

// The settings of one 3D view. These defaults hold for a view that has no element in the file. The
// numbers are positions in the name tables below: 0 is TopLeft, 1 is WireFloor and 8 is Textured.
struct KyLayoutView
{
    QString camera;
    bool minimizeBar = false;
    bool showViewBar = true;
    bool showNavBar = true;
    bool showAxes = false;
    bool dockToolbar = false;
    bool showAspect = false;
    int barLocation = 0;
    int floorStyle = 1;
    int shadeStyle = 8;
    QColor background = Qt::white;
};

constexpr int kyNumViews = 4;

namespace {

// Position plus one is the layout number, so Single is 1 and Quad is 12. Reordering the table
// would change what existing files mean.
const char* const kyViewportLayoutNames[] = {"Single", "Left1Right1", "Top1Bottom1", "Left2Right1",
                                             "Left3Right1", "Left1Right2", "Left1Right3", "Top2Bottom1",
                                             "Top3Bottom1", "Top1Bottom2", "Top1Bottom3", "Quad"};
// This table and the next two are indexed by the integer values of the matching Ky3DViewport
// enumerators, because memorize stores those values with a plain cast.
const char* const kyBarLocationNames[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
const char* const kyFloorStyleNames[] = {"NoFloor", "WireFloor", "SolidFloor"};
const char* const kyShadeStyleNames[] = {"WireBox",    "SolidBox",     "WireFrame",    "LitWireFrame", "HiddenLine",
                                         "WireShaded", "SmoothShaded", "WireTextured", "Textured"};
// Attribute names for the six ratios, in the order of the ratios array and of the arguments of
// getViewRatios.
const char* const kyRatioNames[] = {"H0", "H1", "H2", "V0", "V1", "V2"};

// The match is exact, upper and lower case included; a missing or unknown name gives fallBack.
template <std::size_t N>
int kyIndexOfName(const char* const (&names)[N], const QString& name, int fallBack)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return int(i);
    }
    return fallBack;
}

// A value outside the table is written as the table's last name.
template <std::size_t N>
QString kyNameOfIndex(const char* const (&names)[N], int value)
{
    return QLatin1String(names[value >= 0 && value < int(N) ? value : int(N) - 1]);
}

QString kyYesNo(bool onOff)
{
    return onOff ? QStringLiteral("yes") : QStringLiteral("no");
}

// Whatever is not top, left or right is named Bottom, kyNoLocation included.
QString kyLocationName(int location)
{
    switch (location) {
    case KyTop:
        return QStringLiteral("Top");
    case KyLeft:
        return QStringLiteral("Left");
    case KyRight:
        return QStringLiteral("Right");
    default:
        return QStringLiteral("Bottom");
    }
}

// Unlike the way out, an unknown word does not become Bottom: it gives kyNoLocation, which restore
// treats as no edge at all.
int kyLocationOfName(const QString& name)
{
    if (name == QLatin1String("Left"))
        return KyLeft;
    if (name == QLatin1String("Right"))
        return KyRight;
    if (name == QLatin1String("Top"))
        return KyTop;
    if (name == QLatin1String("Bottom"))
        return KyBottom;
    return kyNoLocation;
}

// A missing attribute and one that is no number both give 0.
int kyIntAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toInt();
}

QDomElement kyTextElement(QDomDocument& doc, const QString& tag, const QString& text)
{
    QDomElement element = doc.createElement(tag);
    element.appendChild(doc.createTextNode(text));
    return element;
}

// Null for kyNoLocation, which lets restore use this as its test for a record with a usable edge.
KyDockArea* kyDockAreaOf(KyMainWindow* mainWindow, int location)
{
    switch (location) {
    case KyTop:
        return mainWindow->getTopDockArea();
    case KyBottom:
        return mainWindow->getBottomDockArea();
    case KyLeft:
        return mainWindow->getLeftDockArea();
    case KyRight:
        return mainWindow->getRightDockArea();
    default:
        return nullptr;
    }
}

Qt::ToolBarArea kyToolBarAreaOf(int location)
{
    switch (location) {
    case KyTop:
        return Qt::TopToolBarArea;
    case KyBottom:
        return Qt::BottomToolBarArea;
    case KyLeft:
        return Qt::LeftToolBarArea;
    case KyRight:
        return Qt::RightToolBarArea;
    default:
        return Qt::NoToolBarArea;
    }
}

// The reverse of kyToolBarAreaOf; a bar in no area gives kyNoLocation and is then recorded as not
// docked.
int kyLocationOfToolBarArea(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::TopToolBarArea:
        return KyTop;
    case Qt::BottomToolBarArea:
        return KyBottom;
    case Qt::LeftToolBarArea:
        return KyLeft;
    case Qt::RightToolBarArea:
        return KyRight;
    default:
        return kyNoLocation;
    }
}

} // namespace

struct KyPaneLayout::Private
{
    QString label;
    QString description;
    QString viewTool;
    // Counts from 1, unlike the positions in the name table.
    int viewportLayout = 1;
    // In the order H0, H1, H2, V0, V1, V2.
    std::array<float, 6> ratios{0.5f, 0.33f, 0.33f, 0.5f, 0.33f, 0.33f};
    std::array<KyLayoutView, kyNumViews> views;
    // Record n is applied to the n-th group of the pane manager, so the order matters.
    std::vector<KyPaneLayoutGrp> groups;
    std::vector<KyPaneLayoutBar> bars;
    std::vector<KyPaneLayoutPane> panes;
    // Owned by the layout: the entries are deleted on removal and in the destructor.
    QList<KyActivityActionItem*> items;

    void readView(const QDomElement& element);
    void readGroup(const QDomElement& element);
    void readBar(const QDomElement& element);
    void memorizeBar(KyMainWindow* mainWindow, KyToolBar* bar);
};

KyPaneLayout::KyPaneLayout(const QString& label, const QString& description)
    : d(std::make_unique<Private>())
{
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
    d->label = label;
    d->description = description;
}

// Reads the children in whatever order they come. An element that is absent leaves its default in
// place, and an unknown one is reported and skipped, so a damaged file still gives a usable
// layout.
KyPaneLayout::KyPaneLayout(const QDomElement& element)
    : d(std::make_unique<Private>())
{
    KyScriptOwnership::keep(this);
    d->label = element.attribute(QStringLiteral("Label"));
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("Pane")) {
            KyPaneLayoutPane pane;
            pane.className = child.attribute(QStringLiteral("Class"));
            // The class name and the settings share one element. This top-level Pane carries
            // settings, while a Pane inside a PaneGroup carries membership.
            pane.settings->fromDOM(child);
            d->panes.push_back(std::move(pane));
        } else if (tag == QLatin1String("PaneGroup")) {
            d->readGroup(child);
        } else if (tag == QLatin1String("ToolBar")) {
            d->readBar(child);
        } else if (tag == QLatin1String("Actions")) {
            for (QDomElement e = child.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                auto* item = new KyActivityActionItem(e);
                if (!item->hasKnownType()) {
                    // It could never be written back nor shown: it goes, with word of it.
                    qWarning("Unexpected element '%s' in layout file.", qPrintable(e.tagName()));
                    delete item;
                    continue;
                }
                KyScriptOwnership::keep(item);
                d->items.append(item);
            }
        } else if (tag == QLatin1String("Description")) {
            d->description = child.text();
        } else if (tag == QLatin1String("ViewTool")) {
            d->viewTool = child.text();
        } else if (tag == QLatin1String("ViewportLayout")) {
            // Quad is found at 11 and becomes 12; an unknown word falls back to position 0 and so
            // to 1, Single.
            d->viewportLayout = kyIndexOfName(kyViewportLayoutNames, child.text(), 0) + 1;
        } else if (tag == QLatin1String("ViewportRatios")) {
            for (int i = 0; i < 6; ++i) {
                // A ratio that is not given keeps its default, so a file may list just some of the
                // six.
                const QString text = child.attribute(QLatin1String(kyRatioNames[i]));
                if (!text.isEmpty())
                    d->ratios[i] = text.toFloat();
            }
        } else if (tag == QLatin1String("Viewports")) {
            for (QDomElement view = child.firstChildElement(); !view.isNull(); view = view.nextSiblingElement()) {
                if (view.tagName() == QLatin1String("View"))
                    d->readView(view);
                else
                    qWarning("Unrecognized element \"%s\" in layout definition file.", qPrintable(view.tagName()));
            }
        } else {
            qWarning("Unexpected element '%s' in layout file.", qPrintable(tag));
        }
    }
}

// Fills the record named by Index, which must be 0 to 3; otherwise the element is reported and
// dropped. If two elements give the same index, the later one replaces the attributes of the
// first.
void KyPaneLayout::Private::readView(const QDomElement& element)
{
    bool ok = false;
    const int index = element.attribute(QStringLiteral("Index")).toInt(&ok);
    if (!ok || index < 0 || index >= kyNumViews) {
        qWarning("Invalid Viewport index in layout definition file.");
        return;
    }
    KyLayoutView& view = views[std::size_t(index)];
    // The two helpers differ for a missing attribute: notNo takes it as yes, the other as no.
    // Whatever these lines yield replaces the defaults of the record, so those defaults stand just
    // for views without an element.
    const auto notNo = [&](const char* name) { return element.attribute(QLatin1String(name)) != QLatin1String("no"); };
    const auto yes = [&](const char* name) { return element.attribute(QLatin1String(name)) == QLatin1String("yes"); };
    view.camera = element.attribute(QStringLiteral("Camera"));
    view.minimizeBar = notNo("MinimizeBar");
    view.showViewBar = notNo("ShowViewBar");
    view.showNavBar = notNo("ShowNavBar");
    view.showAspect = notNo("ShowAspect");
    view.showAxes = yes("ShowAxes");
    view.dockToolbar = yes("DockToolbar");
    // The three fallbacks 0, 1 and 8 equal the defaults of KyLayoutView and must change with them.
    view.barLocation = kyIndexOfName(kyBarLocationNames, element.attribute(QStringLiteral("BarLocation")), 0);
    view.floorStyle = kyIndexOfName(kyFloorStyleNames, element.attribute(QStringLiteral("FloorStyle")), 1);
    view.shadeStyle = kyIndexOfName(kyShadeStyleNames, element.attribute(QStringLiteral("ShadeStyle")), 8);
    const QString color = element.attribute(QStringLiteral("BGColor"));
    if (!color.isEmpty())
        view.background = QColor(color);
}

void KyPaneLayout::Private::readGroup(const QDomElement& element)
{
    KyPaneLayoutGrp group;
    const QString location = element.attribute(QStringLiteral("Location"));
    if (element.attribute(QStringLiteral("AutoHidden"), QStringLiteral("no")) == QLatin1String("yes")) {
        group.autoHidden = true;
        group.location = kyLocationOfName(location);
        const int width = kyIntAttribute(element, QStringLiteral("Width"));
        const int height = kyIntAttribute(element, QStringLiteral("Height"));
        // Only a size is known here, so the position is 0, 0. If either number is 0 or missing,
        // the rectangle stays null.
        if (width != 0 && height != 0)
            group.rect = QRect(0, 0, width, height);
        group.column = kyIntAttribute(element, QStringLiteral("Column"));
        group.autoHideIndex = element.attribute(QStringLiteral("AutoHideIndex")).toUInt();
        bool ok = false;
        const unsigned int dimension = element.attribute(QStringLiteral("ColumnDimension")).toUInt(&ok);
        // The text is read as unsigned but kept as int. A number above INT_MAX, such as
        // 4294967295, and text such as -1, which toUInt refuses, both become 0 instead of a
        // negative dimension.
        group.columnDimension = ok && dimension <= unsigned(INT_MAX) ? int(dimension) : 0;
    } else if (location == QLatin1String("Undocked")) {
        group.rect = QRect(kyIntAttribute(element, QStringLiteral("Left")), kyIntAttribute(element, QStringLiteral("Top")),
                           kyIntAttribute(element, QStringLiteral("Width")),
                           kyIntAttribute(element, QStringLiteral("Height")));
    } else {
        // Every other Location counts as docked, even an unknown word. Such a record has
        // kyNoLocation, and restore lets its group float.
        group.docked = true;
        group.location = kyLocationOfName(location);
        group.column = kyIntAttribute(element, QStringLiteral("Column"));
        group.index = kyIntAttribute(element, QStringLiteral("Index"));
        group.preferredDepth = kyIntAttribute(element, QStringLiteral("PreferredDepth"));
        group.preferredLength = kyIntAttribute(element, QStringLiteral("PreferredLength"));
        group.minimizeColumn = element.attribute(QStringLiteral("MinimizeColumn")) == QLatin1String("yes");
    }
    for (QDomElement pane = element.firstChildElement(QStringLiteral("Pane")); !pane.isNull();
         pane = pane.nextSiblingElement(QStringLiteral("Pane"))) {
        const QString className = pane.attribute(QStringLiteral("Class"));
        group.paneClasses.append(className);
        // The current pane is kept by class name; if several are marked, the last one wins.
        if (pane.attribute(QStringLiteral("Current")) == QLatin1String("yes"))
            group.currentPane = className;
    }
    groups.push_back(std::move(group));
}

void KyPaneLayout::Private::readBar(const QDomElement& element)
{
    KyPaneLayoutBar bar;
    bar.name = element.attribute(QStringLiteral("Name"));
    const QString location = element.attribute(QStringLiteral("Location"));
    // A bar that is not docked needs no more than its name, as no floating position is stored.
    if (location != QLatin1String("Undocked")) {
        bar.docked = true;
        bar.location = kyLocationOfName(location);
        bar.index = kyIntAttribute(element, QStringLiteral("Index"));
    }
    bars.push_back(std::move(bar));
}

KyPaneLayout::~KyPaneLayout()
{
    qDeleteAll(d->items);
}

// Writes one Layout element below parent. Each kind of group gets the attributes that readGroup
// expects for it, so the two methods must be changed together.
void KyPaneLayout::toDOM(QDomDocument& doc, QDomElement& parent) const
{
    QDomElement layout = doc.createElement(QStringLiteral("Layout"));
    layout.setAttribute(QStringLiteral("Label"), d->label);
    layout.appendChild(kyTextElement(doc, QStringLiteral("Description"), d->description));
    layout.appendChild(kyTextElement(doc, QStringLiteral("ViewTool"), d->viewTool));
    // The range is checked because the number is used as a position, less one, in a table of
    // twelve; outside it, Single is written.
    layout.appendChild(kyTextElement(doc, QStringLiteral("ViewportLayout"),
                                     d->viewportLayout >= 1 && d->viewportLayout <= 12
                                         ? QLatin1String(kyViewportLayoutNames[d->viewportLayout - 1])
                                         : QLatin1String("Single")));
    QDomElement ratios = doc.createElement(QStringLiteral("ViewportRatios"));
    // Six digits hide the rounding of the float: 0.33f is 0.3300000131 as a double but is written
    // as 0.33.
    for (int i = 0; i < 6; ++i)
        ratios.setAttribute(QLatin1String(kyRatioNames[i]), QString::number(double(d->ratios[i]), 'g', 6));
    layout.appendChild(ratios);
    QDomElement viewports = doc.createElement(QStringLiteral("Viewports"));
    for (int i = 0; i < kyNumViews; ++i) {
        const KyLayoutView& view = d->views[std::size_t(i)];
        QDomElement element = doc.createElement(QStringLiteral("View"));
        element.setAttribute(QStringLiteral("Index"), i);
        element.setAttribute(QStringLiteral("Camera"), view.camera);
        element.setAttribute(QStringLiteral("MinimizeBar"), kyYesNo(view.minimizeBar));
        element.setAttribute(QStringLiteral("ShowViewBar"), kyYesNo(view.showViewBar));
        element.setAttribute(QStringLiteral("ShowNavBar"), kyYesNo(view.showNavBar));
        element.setAttribute(QStringLiteral("ShowAxes"), kyYesNo(view.showAxes));
        element.setAttribute(QStringLiteral("DockToolbar"), kyYesNo(view.dockToolbar));
        element.setAttribute(QStringLiteral("ShowAspect"), kyYesNo(view.showAspect));
        element.setAttribute(QStringLiteral("BarLocation"), kyNameOfIndex(kyBarLocationNames, view.barLocation));
        element.setAttribute(QStringLiteral("FloorStyle"), kyNameOfIndex(kyFloorStyleNames, view.floorStyle));
        element.setAttribute(QStringLiteral("ShadeStyle"), kyNameOfIndex(kyShadeStyleNames, view.shadeStyle));
        element.setAttribute(QStringLiteral("BGColor"), view.background.name());
        viewports.appendChild(element);
    }
    layout.appendChild(viewports);
    QDomElement actions = doc.createElement(QStringLiteral("Actions"));
    for (const KyActivityActionItem* item : std::as_const(d->items))
        item->toDOM(doc, actions);
    layout.appendChild(actions);
    for (const KyPaneLayoutGrp& group : d->groups) {
        QDomElement element = doc.createElement(QStringLiteral("PaneGroup"));
        // Tested before docked, the same order as in readGroup.
        if (group.autoHidden) {
            element.setAttribute(QStringLiteral("AutoHidden"), QStringLiteral("yes"));
            element.setAttribute(QStringLiteral("Location"), kyLocationName(group.location));
            element.setAttribute(QStringLiteral("Width"), group.rect.width());
            element.setAttribute(QStringLiteral("Height"), group.rect.height());
            element.setAttribute(QStringLiteral("Column"), group.column);
            element.setAttribute(QStringLiteral("AutoHideIndex"), group.autoHideIndex);
            element.setAttribute(QStringLiteral("ColumnDimension"), group.columnDimension);
        } else if (group.docked) {
            element.setAttribute(QStringLiteral("AutoHidden"), QStringLiteral("no"));
            element.setAttribute(QStringLiteral("Location"), kyLocationName(group.location));
            element.setAttribute(QStringLiteral("Column"), group.column);
            element.setAttribute(QStringLiteral("Index"), group.index);
            element.setAttribute(QStringLiteral("PreferredDepth"), group.preferredDepth);
            element.setAttribute(QStringLiteral("MinimizeColumn"), kyYesNo(group.minimizeColumn));
            element.setAttribute(QStringLiteral("PreferredLength"), group.preferredLength);
        } else {
            element.setAttribute(QStringLiteral("AutoHidden"), QStringLiteral("no"));
            element.setAttribute(QStringLiteral("Location"), QStringLiteral("Undocked"));
            element.setAttribute(QStringLiteral("Left"), group.rect.left());
            element.setAttribute(QStringLiteral("Top"), group.rect.top());
            element.setAttribute(QStringLiteral("Width"), group.rect.width());
            element.setAttribute(QStringLiteral("Height"), group.rect.height());
        }
        for (const QString& className : group.paneClasses) {
            QDomElement pane = doc.createElement(QStringLiteral("Pane"));
            pane.setAttribute(QStringLiteral("Class"), className);
            pane.setAttribute(QStringLiteral("Current"), kyYesNo(className == group.currentPane));
            element.appendChild(pane);
        }
        layout.appendChild(element);
    }
    for (const KyPaneLayoutBar& bar : d->bars) {
        QDomElement element = doc.createElement(QStringLiteral("ToolBar"));
        element.setAttribute(QStringLiteral("Name"), bar.name);
        // The index is written for docked bars alone, since it is a place within an area.
        if (bar.docked) {
            element.setAttribute(QStringLiteral("Index"), bar.index);
            element.setAttribute(QStringLiteral("Location"), kyLocationName(bar.location));
        } else {
            element.setAttribute(QStringLiteral("Location"), QStringLiteral("Undocked"));
        }
        layout.appendChild(element);
    }
    for (const KyPaneLayoutPane& pane : d->panes) {
        QDomElement element = doc.createElement(QStringLiteral("Pane"));
        element.setAttribute(QStringLiteral("Class"), pane.className);
        pane.settings->toDOM(doc, element);
        layout.appendChild(element);
    }
    parent.appendChild(layout);
}

// memorize calls this before it reads the columns, so the column and window numbers it stores are
// those of the normalised areas.
void KyPaneLayout::normalizeDockWindows(KyMainWindow* mainWindow)
{
    for (int location : {KyTop, KyBottom, KyLeft, KyRight}) {
        if (KyDockArea* area = kyDockAreaOf(mainWindow, location))
            area->normalize();
    }
}

// Appends a record of where the bar stands now. It does not look for an earlier record of the same
// name: memorize clears the list first, and setToolbarEnabled checks it.
void KyPaneLayout::Private::memorizeBar(KyMainWindow* mainWindow, KyToolBar* bar)
{
    KyPaneLayoutBar record;
    record.name = bar->objectName();
    const Qt::ToolBarArea area = mainWindow->toolBarArea(bar);
    record.location = bar->isFloating() ? kyNoLocation : kyLocationOfToolBarArea(area);
    record.docked = record.location != kyNoLocation;
    if (record.docked) {
        // Its place along the area's line: the bars of the same area that stand before it.
        const bool vertical = area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
        const int at = vertical ? bar->y() : bar->x();
        // Bars at x 0, 120 and 300 in the top area get the indexes 0, 1 and 2. Left and right
        // areas compare y instead. Hidden bars are passed over, as they hold no place, and every
        // QToolBar of the window counts, not just the pane manager's.
        for (QToolBar* other : mainWindow->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
            if (other == bar || other->isFloating() || mainWindow->toolBarArea(other) != area || other->isHidden())
                continue;
            if ((vertical ? other->y() : other->x()) < at)
                ++record.index;
        }
    }
    bars.push_back(std::move(record));
}

// Replaces the records with the window's present state. Label, description and action items are
// not touched. Without a viewport manager the view records stay as they were, and without a pane
// manager the groups, bars and panes do.
void KyPaneLayout::memorize(KyMainWindow* mainWindow)
{
    if (!mainWindow)
        return;
    normalizeDockWindows(mainWindow);
    if (KyViewportMgr* views = mainWindow->getViewportMgr()) {
        const KyViewTool* tool = views->getActiveTool();
        // The class name is the key that restore hands to findTool; no active tool leaves the name
        // empty.
        d->viewTool = tool ? QLatin1String(tool->metaObject()->className()) : QString();
        d->viewportLayout = int(views->getLayout());
        auto& r = d->ratios;
        views->getViewRatios(r[0], r[1], r[2], r[3], r[4], r[5]);
        for (int i = 0; i < kyNumViews; ++i) {
            const KyViewport* frame = views->getViewport(i);
            const Ky3DViewport* view = frame ? frame->get3DViewport() : nullptr;
            // A view that does not exist keeps its earlier record.
            if (!view)
                continue;
            KyLayoutView& record = d->views[std::size_t(i)];
            record.camera = view->getCamera() ? view->getCamera()->objectName() : QString();
            record.minimizeBar = view->isViewBarMinimized();
            record.showViewBar = view->isViewportBarShown();
            record.showNavBar = view->isNavigationBarShown();
            record.showAxes = view->getAxesOn();
            record.dockToolbar = view->isToolBarDocked();
            record.barLocation = int(view->getViewBarLocation());
            record.floorStyle = int(view->getFloorStyle());
            record.shadeStyle = int(view->getShadeStyle());
            record.background = view->getBackground();
            record.showAspect = view->getAspectOn();
        }
    }
    KyPaneMgr* mgr = mainWindow->getPaneMgr();
    if (!mgr)
        return;
    d->groups.clear();
    for (KyPaneGroup* group : mgr->paneGroupListIterator()) {
        // Groups without a tab are left out, so the record numbers can differ from the groups' own
        // positions. Restore then fills the manager's first groups without gaps.
        if (group->getNumShownPanes() == 0)
            continue;
        KyPaneLayoutGrp record;
        // An auto-hidden group has left its dock area, so no area column holds it. Its column
        // comes from the group itself and its edge from the bar that carries its tabs.
        if (group->isAutoHideOn()) {
            record.autoHidden = true;
            record.column = group->getColumnNum();
            record.location = group->getAHBar() ? group->getAHBar()->getLocation() : kyNoLocation;
            record.rect = group->geometry();
        } else if (group->isDocked() && group->getArea()) {
            KyDockArea* area = group->getArea();
            record.docked = true;
            record.location = area->location();
            // The group's column is found by asking each column of the area in turn; its index is
            // its place among that column's windows.
            for (int c = 0; c < area->getNumColumns(); ++c) {
                KyDockAreaColumn* column = area->getColumn(c);
                if (!column || !column->hasWindow(group))
                    continue;
                record.column = c;
                for (int w = 0; w < column->getNumWindows(); ++w) {
                    if (column->getWindow(w) == group)
                        record.index = w;
                }
                record.preferredDepth = column->getPreferredDepth();
                record.minimizeColumn = column->isMinimized();
            }
            record.preferredLength = group->getLength();
        } else {
            record.rect = group->geometry();
        }
        record.autoHideIndex = group->getAutoBarIndex();
        record.columnDimension = group->getColumnDimension();
        const KyPaneGroupTabWidget* tabs = group->getTabWidget();
        // Just the tabs are recorded; panes hidden within the group are left out of the
        // membership.
        for (int i = 0; i < group->getNumShownPanes(); ++i) {
            if (const KyPane* pane = tabs->getPane(i))
                record.paneClasses.append(QLatin1String(pane->metaObject()->className()));
        }
        if (const KyPane* current = group->getCurrentPane())
            record.currentPane = QLatin1String(current->metaObject()->className());
        d->groups.push_back(std::move(record));
    }
    d->bars.clear();
    for (KyToolBar* bar : mgr->toolBarListIterator()) {
        // A closed bar gets no record. Having one is what marks a bar as part of the layout, both
        // for restore and for isToolBarEnabled.
        if (!bar->isClosed())
            d->memorizeBar(mainWindow, bar);
    }
    d->panes.clear();
    // Settings are kept for each pane of the manager, also for those that are in no recorded
    // group.
    for (const KyPane* pane : mgr->paneListIterator()) {
        KyPaneLayoutPane record;
        record.className = QLatin1String(pane->metaObject()->className());
        pane->saveSettings(*record.settings);
        d->panes.push_back(std::move(record));
    }
}

// Applies the records in a fixed order: viewports, pane settings, panes into groups, toolbars, and
// last the docking of the groups edge by edge. Auto-hidden and floating groups get their place as
// they are filled, while docked ones are collected first. Nothing happens without a window, and
// without a pane manager just the viewports are set.
void KyPaneLayout::restore(KyMainWindow* mainWindow)
{
    if (!mainWindow)
        return;
    if (KyViewportMgr* views = mainWindow->getViewportMgr()) {
        if (KyViewTool* tool = views->findTool(d->viewTool))
            views->setActiveTool(tool);
        // Checked before the cast, as the number may not have come through the name table.
        if (d->viewportLayout >= 1 && d->viewportLayout <= 12)
            views->setLayout(KyViewportMgr::Layout(d->viewportLayout));
        const auto& r = d->ratios;
        views->setViewRatios(r[0], r[1], r[2], r[3], r[4], r[5]);
        for (int i = 0; i < kyNumViews; ++i) {
            const KyViewport* frame = views->getViewport(i);
            Ky3DViewport* view = frame ? frame->get3DViewport() : nullptr;
            if (!view)
                continue;
            const KyLayoutView& record = d->views[std::size_t(i)];
            // A camera that is gone leaves the view on its present one.
            if (!record.camera.isEmpty())
                view->setCamera(record.camera);
            view->minimizeViewBar(record.minimizeBar);
            view->showViewportBar(record.showViewBar);
            view->showNavigationBar(record.showNavBar);
            view->setAxesOn(record.showAxes);
            view->dockToolBar(record.dockToolbar);
            // The upper limits 3, 2 and 8 are the last positions of the three name tables, so a
            // stored 9 for the shade style would become 8.
            view->setViewBarLocation(Ky3DViewport::AnchorLocation(std::clamp(record.barLocation, 0, 3)));
            view->setFloorStyle(Ky3DViewport::FloorStyle(std::clamp(record.floorStyle, 0, 2)));
            view->setShadeStyle(Ky3DViewport::ShadeStyle(std::clamp(record.shadeStyle, 0, 8)));
            view->setBackground(record.background);
            view->setAspectOn(record.showAspect);
        }
    }
    KyPaneMgr* mgr = mainWindow->getPaneMgr();
    if (!mgr)
        return;
    // These two calls come before anything is placed: the steps below fill the groups afresh and
    // show the recorded bars again.
    mgr->clearAllGroups();
    mgr->hideAllToolBars();
    for (const KyPaneLayoutPane& record : d->panes) {
        if (KyPane* pane = mgr->findPane(record.className))
            pane->restoreSettings(*record.settings);
    }

    // Docked groups wait per edge, in column and then index order, so that each column is built whole.
    std::array<std::vector<KyDockedGroup>, 4> docked;
    const QList<KyPaneGroup*> groups = mgr->paneGroupListIterator();
    // No groups are made here. Records beyond the number of groups the manager has are not
    // applied.
    const std::size_t count = std::min(d->groups.size(), std::size_t(groups.size()));
    for (std::size_t n = 0; n < count; ++n) {
        const KyPaneLayoutGrp& record = d->groups[n];
        KyPaneGroup* group = groups.at(qsizetype(n));
        KyPane* current = nullptr;
        bool filled = false;
        for (const QString& className : record.paneClasses) {
            KyPane* pane = className.isEmpty() ? nullptr : mgr->findPane(className);
            if (!pane)
                continue;
            pane->moveToGroup(group);
            filled = true;
            if (className == record.currentPane)
                current = pane;
        }
        // A group whose panes all come from a plug-in that is not loaded would stand empty.
        if (!filled)
            continue;
        // True when the docking pass at the end will pick this group up.
        const bool redocked = !record.autoHidden && record.docked && kyDockAreaOf(mainWindow, record.location);
        // A group about to be docked again only brings its current pane to the front: showing it
        // now would put it on screen as a floating window for the moment until it is docked.
        if (current && redocked && !group->isAutoHideOn())
            group->showPane(current);
        else if (current)
            mgr->showPane(current);
        if (record.autoHidden && kyDockAreaOf(mainWindow, record.location)) {
            // dockAndDoAutoHide is told just the edge, so the column has to be on the group before
            // the call. A negative column from a file is raised to 0.
            group->setColumnNum(std::max(record.column, 0));
            group->setAutoBarIndex(record.autoHideIndex);
            group->dockAndDoAutoHide(KyLocation(record.location));
            group->setGeometry(record.rect);
            group->setColumnDimension(record.columnDimension);
        } else if (record.docked && kyDockAreaOf(mainWindow, record.location)) {
            group->setGeometry(0, 0, -1, -1);
            KyDockedGroup entry;
            entry.group = group;
            entry.column = record.column;
            entry.index = record.index;
            entry.preferredDepth = record.preferredDepth;
            entry.preferredLength = record.preferredLength;
            entry.minimizeColumn = record.minimizeColumn;
            // The location is a position in the array here. The dock area test above has ruled out
            // kyNoLocation, which would be out of range.
            std::vector<KyDockedGroup>& edge = docked[std::size_t(record.location)];
            // Finds the first waiting group that belongs after this one, which keeps the edge
            // sorted at each insertion. With (0,1) and (1,0) waiting as column and index, (0,2)
            // goes between them and (0,0) to the front. Equal pairs keep the order of the records.
            const auto before = std::find_if(edge.begin(), edge.end(), [&](const KyDockedGroup& other) {
                return other.column > entry.column || (other.column == entry.column && other.index > entry.index);
            });
            edge.insert(before, entry);
            // Out of sight and out of its old area until the docking pass below.
            group->undock();
            group->hide();
        } else {
            // Floating, and also a docked record of no known edge: the group stays reachable.
            group->undock();
            // A docked record without a known edge has a null rectangle, and its group keeps the
            // size it has.
            if (!record.rect.isNull())
                group->setGeometry(record.rect);
        }
    }

    // A copy is sorted, so the layout's own list and the order it is written in stay unchanged.
    std::vector<KyPaneLayoutBar> bars = d->bars;
    // Bars go into their areas in the order of their places, so each lands at its index.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const KyPaneLayoutBar& a, const KyPaneLayoutBar& b) { return a.index < b.index; });
    for (const KyPaneLayoutBar& record : bars) {
        // A recorded bar that the manager does not know is skipped; the rest still get their
        // places.
        KyToolBar* bar = mgr->findToolBar(record.name);
        if (!bar)
            continue;
        const Qt::ToolBarArea area = kyToolBarAreaOf(record.location);
        // A bar recorded as undocked is not put into an area; it is just shown.
        if (record.docked && area != Qt::NoToolBarArea) {
            bar->setOrientation(record.location == KyLeft || record.location == KyRight ? Qt::Vertical : Qt::Horizontal);
            mainWindow->addToolBar(area, bar);
        }
        bar->show();
    }

    for (int location : {KyTop, KyBottom, KyLeft, KyRight}) {
        KyDockArea* area = kyDockAreaOf(mainWindow, location);
        const std::vector<KyDockedGroup>& edge = docked[std::size_t(location)];
        // Starting at 0 means that the first group of column 0 does not ask for a new column.
        // Entries in columns 0, 0 and 1 dock with false, false and true, while an edge whose first
        // entry is in column 1 starts with true.
        int previousColumn = 0;
        for (const KyDockedGroup& entry : edge) {
            const bool newColumn = entry.column != previousColumn;
            previousColumn = entry.column;
            entry.group->dock(area, newColumn);
            // The column is looked up from the area, not taken from the record, because the area
            // decides where the docked group ended up.
            for (int c = 0; c < area->getNumColumns(); ++c) {
                KyDockAreaColumn* column = area->getColumn(c);
                if (!column || !column->hasWindow(entry.group))
                    continue;
                column->setPreferredDepth(entry.preferredDepth);
                if (entry.minimizeColumn)
                    column->minimize();
            }
        }
        // A pass of its own, after the last dock call on this edge, so no group joins a column
        // once lengths have been set in it.
        for (const KyDockedGroup& entry : edge)
            entry.group->setLength(entry.preferredLength);
    }
}

QString KyPaneLayout::label() const
{
    return d->label;
}

// The signal is sent on each call, also when the label is the same as before.
void KyPaneLayout::setLabel(const QString& label)
{
    d->label = label;
    emit labelChanged(label);
}

QString KyPaneLayout::description() const
{
    return d->description;
}

void KyPaneLayout::setDescription(const QString& description)
{
    d->description = description;
}

// The caller gets its own list, so changing that list does not alter the layout. The items in it
// still belong to the layout, and their pointers end with removal.
QList<KyActivityActionItem*> KyPaneLayout::activityActionItemListIterator() const
{
    return d->items;
}

// The layout becomes the owner. An item must be added no more than once, because the destructor
// deletes each entry. Null is ignored and sends no signal.
void KyPaneLayout::addActivityActionItem(KyActivityActionItem* item)
{
    if (!item)
        return;
    d->items.append(item);
    KyScriptOwnership::take(item);
    emit activityActionItemListChanged();
}

// Deletes the item, so the caller's pointer is dead afterwards. An item that is not in this layout
// is left alone, with no signal sent.
void KyPaneLayout::removeActivityActionItem(KyActivityActionItem* item)
{
    if (!d->items.removeOne(item))
        return;
    delete item;
    emit activityActionItemListChanged();
}

void KyPaneLayout::removeAllActions()
{
    // The list is emptied before the first item is deleted, so nothing that runs during the
    // deletion can find a dead pointer in it.
    qDeleteAll(std::exchange(d->items, {}));
}

// Changes the records alone; the bar on screen is neither shown nor hidden until the layout is
// restored. Turning a bar on records the place it has at this moment, turning it off drops its
// record, and a bar that is already in the asked state is left as it is. Both ways need the
// application's main window and its pane manager.
void KyPaneLayout::setToolbarEnabled(const QString& toolbar, bool onOff)
{
    KyMainWindow* mainWindow = kyApp ? kyApp->getInterface() : nullptr;
    if (!mainWindow || !mainWindow->getPaneMgr())
        return;
    const auto found = std::find_if(d->bars.begin(), d->bars.end(),
                                    [&](const KyPaneLayoutBar& bar) { return bar.name == toolbar; });
    if (found != d->bars.end()) {
        if (!onOff)
            d->bars.erase(found);
        return;
    }
    if (!onOff)
        return;
    if (KyToolBar* bar = mainWindow->getPaneMgr()->findToolBar(toolbar))
        d->memorizeBar(mainWindow, bar);
}

int KyPaneLayout::getNumActivityActionItems() const
{
    return int(d->items.size());
}

// An index outside 0 to the count less one gives a warning and null, so callers must test the
// result.
KyActivityActionItem* KyPaneLayout::getActivityActionItem(int which) const
{
    if (which < 0 || which >= d->items.size()) {
        qWarning("Index out of range in KyPaneLayout::getActivityActionItem()");
        return nullptr;
    }
    return d->items.at(which);
}

// Tells whether the layout has a record for the bar, not whether the bar is visible now.
bool KyPaneLayout::isToolBarEnabled(const QString& toolbar) const
{
    return std::any_of(d->bars.begin(), d->bars.end(), [&](const KyPaneLayoutBar& bar) { return bar.name == toolbar; });
}
