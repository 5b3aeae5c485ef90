/*
 * Arranges up to four viewport frames and the divider bars between them, and holds what the frames
 * share: the view cameras, the tools, the mouse accelerators and the counters for manipulations
 * and redraw locks. Classes filed through addClass() are kept in static lists; tools are made from
 * theirs once, in the constructor, while views and draw styles are made anew at each request.
 * setLayout() decides which frames and bars are visible, and placeViews() turns the stored ratios
 * into geometry. Dragging a bar changes a ratio and places everything again. Other objects follow
 * the state through signals, which are sent after the state they report has been stored.
 */
#include "opengl/kyviewportmgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kytclasslist.h"
#include "elements/kybasiccamera.h"
#include "elements/kylight.h"
#include "elements/kyscene.h"
#include "interface/kydividerbar.h"
#include "interface/kyhelpmgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kysolidboxstyle.h"
#include "opengl/kymaterialpicktool.h"
#include "opengl/kypicktool.h"
#include "opengl/kyrotatetool.h"
#include "opengl/kyscaletool.h"
#include "opengl/kytranslatetool.h"
#include "opengl/kyuserdrawstyle.h"
#include "opengl/kyview.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewtool.h"
#include "opengl/kywireboxstyle.h"

#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const int kyViewportCount = 4;
// Thickness of a divider bar in pixels; placeViews() takes it off the space that the ratios
// divide.
const int kyBar = 8;
const int kyOperationCount = 7;

// Tags that tell the three factory lists apart from the list of everything filed.
struct KyViewFactories;
struct KyToolFactories;
struct KyStyleFactories;

// Indexed by the ViewAccelerator value. After the empty entry come groups of three, left, right
// and middle button, one group for each set of keys. getAccelerator() computes its result from
// this same order, so neither can be changed alone.
const char* const kyAccelTexts[] = {
    "", "LeftMB", "RightMB", "MidMB", "Alt+LeftMB", "Alt+RightMB", "Alt+MidMB", "Ctrl+LeftMB", "Ctrl+RightMB",
    "Ctrl+MidMB", "Shift+LeftMB", "Shift+RightMB", "Shift+MidMB", "Ctrl+Alt+LeftMB", "Ctrl+Alt+RightMB",
    "Ctrl+Alt+MidMB", "Ctrl+Shift+LeftMB", "Ctrl+Shift+RightMB", "Ctrl+Shift+MidMB", "Alt+Shift+LeftMB",
    "Alt+Shift+RightMB", "Alt+Shift+MidMB", "Ctrl+Alt+Shift+LeftMB", "Ctrl+Alt+Shift+RightMB",
    "Ctrl+Alt+Shift+MidMB"};
const int kyAccelCount = int(sizeof(kyAccelTexts) / sizeof(kyAccelTexts[0]));

// Operations in the order a shared accelerator is resolved; the earlier one wins.
const KyViewportMgr::ViewOperation kyLookupOrder[kyOperationCount] = {
    KyViewportMgr::OrbitCamera, KyViewportMgr::RotateCamera, KyViewportMgr::PanCamera,
    KyViewportMgr::DollyCamera, KyViewportMgr::ZoomDCamera,  KyViewportMgr::ZoomFCamera,
    KyViewportMgr::BankCamera};

struct KyViewCameraEntry
{
    KyCamera::CameraType type;
    const char* name;
    const char* label;
};

// The order here is the order of the view cameras everywhere: getViewCamera(), the start of the
// viewport camera list and the constructor's initialCameras all count by it. The second column
// becomes the object name and stays untranslated; the third is the label shown.
const KyViewCameraEntry kyViewCameraTable[] = {
    {KyCamera::PERSPECTIVE_CAMERA, "Perspective View", QT_TRANSLATE_NOOP("KyViewportMgr", "Perspective")},
    {KyCamera::FRONT_CAMERA, "Front View", QT_TRANSLATE_NOOP("KyViewportMgr", "Front")},
    {KyCamera::LEFT_CAMERA, "Left View", QT_TRANSLATE_NOOP("KyViewportMgr", "Left")},
    {KyCamera::RIGHT_CAMERA, "Right View", QT_TRANSLATE_NOOP("KyViewportMgr", "Right")},
    {KyCamera::BACK_CAMERA, "Back View", QT_TRANSLATE_NOOP("KyViewportMgr", "Back")},
    {KyCamera::TOP_CAMERA, "Top View", QT_TRANSLATE_NOOP("KyViewportMgr", "Top")},
    {KyCamera::BOTTOM_CAMERA, "Bottom View", QT_TRANSLATE_NOOP("KyViewportMgr", "Bottom")},
};

// Clamps as the ratio dialog of the layouts does: an upper bound replaces the value by the bound.
float kyClampRatio(float value, float low, float high)
{
    if (value < low)
        value = low;
    // Holds exactly when value is above high: 0.9 against a bound of 0.8 compares 0.1 with 0.2 and
    // gives 0.8. As this test comes second, the upper bound wins should the two ever cross.
    if (1.0f - value < 1.0f - high)
        value = high;
    return value;
}

int kyTrunc(float value)
{
    return int(value);
}

} // namespace

struct KyViewportMgr::Private
{
    // Starting without panes makes the constructor's setLayout(SINGLE_PANE) a real change, which
    // shows the first frame.
    Layout layout = NO_PANES;
    KyViewport* activeViewport = nullptr;
    KyViewport* viewports[kyViewportCount] = {};
    KyDividerBar* hBar1 = nullptr;
    KyDividerBar* hBar2 = nullptr;
    KyDividerBar* vBar1 = nullptr;
    KyDividerBar* vBar2 = nullptr;
    // Shares of the width for the vertical bars; the next line holds those of the height for the
    // horizontal ones. The single values serve layouts with one bar in that direction, the
    // numbered pairs those with two.
    float vSingle = 0.5f, v1 = 0.333f, v2 = 0.667f;
    float hSingle = 0.5f, h1 = 0.333f, h2 = 0.667f;
    QList<KyViewTool*> tools;
    int activeTool = -1;
    // Owned by the manager, made once in the constructor and deleted in the destructor.
    QList<KyCamera*> viewCameras;
    // The view cameras, then the scene's cameras, then the lights one can look through. It is
    // rebuilt whole by updateViewportCameras() and owns nothing.
    QList<KyCamera*> viewportCameras;
    int redrawLock = 0;
    QDMode quickDrawMode = QDOff;
    int manipulation = 0;
    // Indexed by the ViewOperation value itself, with one slot more than there are operations. Two
    // operations may hold the same accelerator; kyLookupOrder then decides between them.
    ViewAccelerator accels[kyOperationCount + 1] = {NoAccel,           CtrlAltLeftClick,   CtrlShiftLeftClick,
                                                    CtrlAltRightClick, CtrlAltMidClick,    CtrlShiftMidClick,
                                                    CtrlShiftRightClick, NoAccel};
};

KyViewportMgr::KyViewportMgr(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ViewportMgr"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (settings) {
        bool ok = false;
        // A setting that can't be read or lies outside the modes leaves quick drawing off.
        const int mode = settings->getIntValue(QStringLiteral("QuickDraw"), 0, &ok);
        if (ok && mode >= QDOff && mode <= QDSmooth)
            d->quickDrawMode = QDMode(mode);
    }

    for (const KyViewCameraEntry& entry : kyViewCameraTable) {
        auto* camera = new KyBasicCamera(entry.type, true);
        camera->setObjectName(QString::fromLatin1(entry.name));
        // A view camera turns down labels from outside; the one its maker gives it stands.
        camera->KyElement::setLabel(tr(entry.label));
        d->viewCameras.append(camera);
    }
    updateViewportCameras();

    // Indices into kyViewCameraTable: the frames start with the perspective, front, left and top
    // cameras. The first frame prefers the scene's default camera if there is one.
    static const int initialCameras[kyViewportCount] = {0, 1, 2, 5};
    for (int i = 0; i < kyViewportCount; ++i) {
        auto* viewport = new KyViewport(this, QStringLiteral("view%1").arg(i + 1));
        viewport->hide();
        d->viewports[i] = viewport;
        KyCamera* camera = nullptr;
        if (i == 0 && kyScene)
            camera = qobject_cast<KyCamera*>(kyScene->findCamera(tr("Default Camera")));
        if (!camera)
            camera = d->viewCameras.at(initialCameras[i]);
        viewport->get3DViewport()->setCamera(camera);
    }

    d->hBar1 = new KyDividerBar(this, Qt::Horizontal, "ViewportDivider");
    d->hBar2 = new KyDividerBar(this, Qt::Horizontal, "ViewportDivider");
    d->vBar1 = new KyDividerBar(this, Qt::Vertical, "ViewportDivider");
    d->vBar2 = new KyDividerBar(this, Qt::Vertical, "ViewportDivider");
    for (KyDividerBar* bar : {d->hBar1, d->hBar2, d->vBar1, d->vBar2})
        bar->hide();
    connect(d->hBar1, &KyDividerBar::moved, this, &KyViewportMgr::hBar1Moved);
    connect(d->hBar2, &KyDividerBar::moved, this, &KyViewportMgr::hBar2Moved);
    connect(d->vBar1, &KyDividerBar::moved, this, &KyViewportMgr::vBar1Moved);
    connect(d->vBar2, &KyDividerBar::moved, this, &KyViewportMgr::vBar2Moved);

    // The order matters: addTool() activates the first tool it gets, so the pick tool is the one
    // active at the start.
    for (KyViewTool* tool : std::initializer_list<KyViewTool*>{new KyPickTool(), new KyRotateTool(), new KyTranslateTool(),
                                                               new KyScaleTool(), new KyMaterialPickTool()}) {
        tool->setParent(this);
        addTool(tool);
    }
    // The list is read only here, so a tool class has to be filed before the manager is made to
    // get its tool.
    for (const KyClassFactory* factory : KyTClassList<KyToolFactories>::list()) {
        if (auto* tool = qobject_cast<KyViewTool*>(factory->createInstance())) {
            tool->setParent(this);
            addTool(tool);
        }
    }

    // Set directly and before setLayout(), so no activeViewSwitched() is sent while the manager is
    // being built.
    d->activeViewport = d->viewports[0];
    setLayout(SINGLE_PANE);
    setMouseTracking(true);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (KyDividerBar* bar : {d->hBar1, d->hBar2, d->vBar1, d->vBar2})
            help->setOnlineHelp(bar, tr("Viewport divider"),
                                tr("Drag to share the space between the viewports anew"), QString());
    }

    if (kyScene) {
        connect(this, &KyViewportMgr::activeToolSwitched, kyScene, &KyScene::drawnDataChanged);
        connect(kyScene, &KyScene::cameraListChanged, this, &KyViewportMgr::updateViewportCameras);
        connect(kyScene, &KyScene::lightListChanged, this, &KyViewportMgr::updateViewportCameras);
        connect(kyScene, &KyScene::cameraAdded, this, &KyViewportMgr::cameraAdded);
    }
}

KyViewportMgr::~KyViewportMgr()
{
    // The frames' 3D views were given cameras from viewCameras, so the frames go first. Left to
    // the deletion of child widgets, they would outlive those cameras. The bars, and the tools
    // made in the constructor, are children and are deleted with the widget.
    for (KyViewport*& viewport : d->viewports) {
        delete viewport;
        viewport = nullptr;
    }
    qDeleteAll(d->viewCameras);
}

void KyViewportMgr::addClass(const KyClassFactory* factory)
{
    if (!factory) {
        qWarning("NULL class factory pointer passed to KyViewportMgr::addClass()");
        return;
    }
    // A factory is filed by the kind of class it makes and, if it is one of the three kinds, once
    // more in the list that getClasses() returns. A factory of another kind is refused with a
    // warning and appears in neither.
    if (factory->inherits("KyView")) {
        KyTClassList<KyViewFactories>::add(factory);
    } else if (factory->inherits("KyViewTool")) {
        KyTClassList<KyToolFactories>::add(factory);
    } else if (factory->inherits("KyUserDrawStyle")) {
        KyTClassList<KyStyleFactories>::add(factory);
    } else {
        qWarning("Invalid class factory type passed to KyViewportMgr::addClass()");
        return;
    }
    KyTClassList<KyViewportMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyViewportMgr::getClasses()
{
    return KyTClassList<KyViewportMgr>::list();
}

int KyViewportMgr::getNumViews()
{
    return int(KyTClassList<KyViewFactories>::list().size());
}

// Each call makes a new view, which belongs to the caller. An index out of range, or a factory
// whose object turns out not to be a KyView, gives null; such an object is deleted here.
KyView* KyViewportMgr::getView(int which)
{
    const QList<const KyClassFactory*>& list = KyTClassList<KyViewFactories>::list();
    if (which < 0 || which >= list.size())
        return nullptr;
    QObject* object = list.at(which)->createInstance();
    auto* view = qobject_cast<KyView*>(object);
    if (!view)
        delete object;
    return view;
}

int KyViewportMgr::getNumUserDrawStyles()
{
    return int(KyTClassList<KyStyleFactories>::list().size());
}

// Works as getView() does: a new instance for each call, owned by the caller, or null.
KyUserDrawStyle* KyViewportMgr::getUserDrawStyle(int which)
{
    const QList<const KyClassFactory*>& list = KyTClassList<KyStyleFactories>::list();
    if (which < 0 || which >= list.size())
        return nullptr;
    QObject* object = list.at(which)->createInstance();
    auto* style = qobject_cast<KyUserDrawStyle*>(object);
    if (!style)
        delete object;
    return style;
}

QSize KyViewportMgr::sizeHint() const
{
    return QSize(120, 120);
}

QSize KyViewportMgr::minimumSizeHint() const
{
    return QSize(120, 120);
}

KyDividerBar* KyViewportMgr::getBar(int which) const
{
    // This order fixes what the index means: 0 and 1 are the horizontal bars, 2 and 3 the vertical
    // ones.
    KyDividerBar* bars[] = {d->hBar1, d->hBar2, d->vBar1, d->vBar2};
    return which >= 0 && which < 4 ? bars[which] : nullptr;
}

// Tools

void KyViewportMgr::addTool(KyViewTool* tool)
{
    if (!tool) {
        qWarning("NULL tool pointer in KyViewportMgr::addTool()");
        return;
    }
    d->tools.append(tool);
    // The first tool is activated before added() has told it of its manager, so a tool's
    // activate() can't count on added() having run.
    if (d->activeTool < 0)
        setActiveTool(0);
    tool->added(this);
}

KyViewTool* KyViewportMgr::findTool(const char* className) const
{
    if (!className)
        return nullptr;
    for (KyViewTool* tool : std::as_const(d->tools)) {
        // The class has to match exactly; a tool of a derived class isn't found under its base's
        // name.
        if (std::strcmp(tool->metaObject()->className(), className) == 0)
            return tool;
    }
    return nullptr;
}

KyViewTool* KyViewportMgr::findTool(const QString& className) const
{
    return findTool(className.toLatin1().constData());
}

int KyViewportMgr::getNumTools() const
{
    return int(d->tools.size());
}

KyViewTool* KyViewportMgr::getTool(int which) const
{
    if (which < 0 || which >= d->tools.size()) {
        qWarning("Index out of range in KyViewportMgr::getTool()");
        return nullptr;
    }
    return d->tools.at(which);
}

KyViewTool* KyViewportMgr::getActiveTool() const
{
    return d->activeTool >= 0 ? d->tools.at(d->activeTool) : nullptr;
}

void KyViewportMgr::setActiveTool(int which)
{
    if (which < 0 || which >= d->tools.size()) {
        qWarning("Index out of range in KyViewportMgr::setActiveTool()");
        return;
    }
    if (which == d->activeTool)
        return;
    if (KyViewTool* previous = getActiveTool()) {
        // The old tool is still the active one while it deactivates, and its link to the scene is
        // cut only afterwards.
        previous->deactivate();
        if (kyScene)
            disconnect(previous, &KyViewTool::drawnDataChanged, kyScene, &KyScene::drawnDataChanged);
    }
    // The index changes before activate(), so a tool that asks for the active tool from there
    // finds itself. Its link to the scene is made after activate(); the redraw for the switch
    // itself comes from activeToolSwitched().
    d->activeTool = which;
    KyViewTool* tool = d->tools.at(which);
    tool->activate();
    if (kyScene)
        connect(tool, &KyViewTool::drawnDataChanged, kyScene, &KyScene::drawnDataChanged);
    emit activeToolSwitched();
}

void KyViewportMgr::setActiveTool(KyViewTool* tool)
{
    if (!tool) {
        qWarning("NULL tool pointer passed to KyViewportMgr::setActiveTool()");
        return;
    }
    // A tool that was never added is ignored without a warning.
    const int index = int(d->tools.indexOf(tool));
    if (index >= 0)
        setActiveTool(index);
}

void KyViewportMgr::activateNextTool()
{
    if (d->tools.isEmpty())
        return;
    const int next = d->activeTool + 1;
    // Wraps around: with five tools and the last one, index 4, active, the next would be 5 and
    // becomes 0. activatePrevTool() goes from 0 to the last in the same way.
    setActiveTool(next >= 0 && next < d->tools.size() ? next : 0);
}

void KyViewportMgr::activatePrevTool()
{
    if (d->tools.isEmpty())
        return;
    const int prev = d->activeTool - 1;
    setActiveTool(prev >= 0 && prev < d->tools.size() ? prev : int(d->tools.size()) - 1);
}

// Layouts

void KyViewportMgr::setLayout(Layout layout)
{
    if (layout == d->layout)
        return;
    // getNumVisibleViewports() reads the stored layout, so the old count must be taken before the
    // layout is replaced. Visible frames are always the first ones of the array, which lets the
    // two counts tell which frames to show or hide.
    const int before = getNumVisibleViewports();
    d->layout = layout;
    const int after = getNumVisibleViewports();
    for (int i = before; i < after; ++i) {
        d->viewports[i]->show();
        d->viewports[i]->get3DViewport()->onShow();
    }
    if (after < before) {
        // A frame about to be hidden can't stay the active one, so the last frame that remains
        // takes over. Going from four panes to two with the fourth active makes the second active,
        // and then the third and fourth are hidden. Without any panes left the active frame stays
        // as it is.
        for (int i = after; i < before && after > 0; ++i) {
            if (d->activeViewport == d->viewports[i]) {
                setActiveViewport(d->viewports[after - 1]);
                break;
            }
        }
        for (int i = after; i < before; ++i) {
            d->viewports[i]->hide();
            d->viewports[i]->get3DViewport()->onHide();
        }
    }
    // These flags have to agree with placeViews(): a bar shown here but not placed there would
    // stay at its old position.
    bool h1 = false, h2 = false, v1 = false, v2 = false;
    switch (layout) {
    case LEFT_RIGHT: v1 = true; break;
    case TOP_BOTTOM: h1 = true; break;
    case LEFT2_RIGHT:
    case LEFT_RIGHT2:
    case TOP2_BOTTOM:
    case TOP_BOTTOM2:
    case FOUR_PANE: h1 = v1 = true; break;
    case LEFT3_RIGHT:
    case LEFT_RIGHT3: h1 = h2 = v1 = true; break;
    case TOP3_BOTTOM:
    case TOP_BOTTOM3: h1 = v1 = v2 = true; break;
    default: break;
    }
    d->hBar1->setVisible(h1);
    d->hBar2->setVisible(h2);
    d->vBar1->setVisible(v1);
    d->vBar2->setVisible(v2);
    // Sent before placeViews(), so listeners can read the new layout but still see the old
    // geometry.
    emit viewLayoutChanged();
    placeViews();
    update();
}

KyViewportMgr::Layout KyViewportMgr::getLayout() const
{
    return d->layout;
}

int KyViewportMgr::getNumViewports() const
{
    return kyViewportCount;
}

int KyViewportMgr::getNumVisibleViewports() const
{
    switch (d->layout) {
    case NO_PANES:
        return 0;
    case SINGLE_PANE:
        return 1;
    case LEFT_RIGHT:
    case TOP_BOTTOM:
        return 2;
    case LEFT2_RIGHT:
    case LEFT_RIGHT2:
    case TOP2_BOTTOM:
    case TOP_BOTTOM2:
        return 3;
    case LEFT3_RIGHT:
    case LEFT_RIGHT3:
    case TOP3_BOTTOM:
    case TOP_BOTTOM3:
    case FOUR_PANE:
        return 4;
    default:
        qDebug("Invalid layout type in KyViewportMgr::getNumVisibleViewports()");
        return 0;
    }
}

void KyViewportMgr::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeViews();
}

void KyViewportMgr::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new style gives the bars its divider sizes; once every widget has seen it, they take
    // the manager's again.
    if (event->type() == QEvent::StyleChange)
        QTimer::singleShot(0, this, [this]() { placeViews(); });
}

void KyViewportMgr::placeViews()
{
    const int W = width();
    const int H = height();
    // The bar's thickness is taken off before the ratio is applied. With a width of 808 and a
    // ratio of 0.5, x is 400: the left frame covers 0 to 399, the bar 400 to 407, and the right
    // frame starts at 408 with 808 - 400 - 8 = 400 pixels. The last frame in each direction takes
    // what is left, so rounding opens no gap.
    const int x = kyTrunc(float(W - kyBar) * d->vSingle);
    const int y = kyTrunc(float(H - kyBar) * d->hSingle);
    // With two bars both positions count from the left edge. A width of 816 gives x1 = 266 and x2
    // = 533, so the frames are 266, 533 - 266 - 8 = 259 and 816 - 533 - 8 = 275 pixels wide.
    const int x1 = kyTrunc(float(W - 2 * kyBar) * d->v1);
    const int x2 = kyTrunc(float(W - 2 * kyBar) * d->v2);
    const int y1 = kyTrunc(float(H - 2 * kyBar) * d->h1);
    const int y2 = kyTrunc(float(H - 2 * kyBar) * d->h2);
    // A manager smaller than its bars leaves frames empty rather than inside out.
    // The bars between the frames are as thick as the manager makes them, whatever the style
    // gives a divider of their kind.
    auto place = [](QWidget* widget, int left, int top, int w, int h) {
        if (qobject_cast<KyDividerBar*>(widget)) {
            // setGeometry() keeps within a widget's minimum and maximum size, so limits set by a
            // style would override the thickness asked for here.
            widget->setMinimumSize(0, 0);
            widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        widget->setGeometry(left, top, qMax(0, w), qMax(0, h));
    };
    KyViewport* const* v = d->viewports;
    switch (d->layout) {
    case SINGLE_PANE:
        place(v[0], 0, 0, W, H);
        break;
    case LEFT_RIGHT:
        place(v[0], 0, 0, x, H);
        place(d->vBar1, x, 0, kyBar, H);
        place(v[1], x + kyBar, 0, W - x - kyBar, H);
        break;
    case TOP_BOTTOM:
        place(v[0], 0, 0, W, y);
        place(d->hBar1, 0, y, W, kyBar);
        place(v[1], 0, y + kyBar, W, H - y - kyBar);
        break;
    // The side with several frames is numbered from top to bottom before the single frame on the
    // right. The horizontal bar ends at the vertical one, which runs the full height.
    case LEFT2_RIGHT:
        place(v[0], 0, 0, x, y);
        place(d->hBar1, 0, y, x, kyBar);
        place(v[1], 0, y + kyBar, x, H - y - kyBar);
        place(d->vBar1, x, 0, kyBar, H);
        place(v[2], x + kyBar, 0, W - x - kyBar, H);
        break;
    case LEFT3_RIGHT:
        place(v[0], 0, 0, x, y1);
        place(d->hBar1, 0, y1, x, kyBar);
        place(v[1], 0, y1 + kyBar, x, y2 - y1 - kyBar);
        place(d->hBar2, 0, y2, x, kyBar);
        place(v[2], 0, y2 + kyBar, x, H - y2 - kyBar);
        place(d->vBar1, x, 0, kyBar, H);
        place(v[3], x + kyBar, 0, W - x - kyBar, H);
        break;
    case LEFT_RIGHT2:
        place(v[0], 0, 0, x, H);
        place(d->vBar1, x, 0, kyBar, H);
        place(v[1], x + kyBar, 0, W - x - kyBar, y);
        place(d->hBar1, x + kyBar, y, W - x - kyBar, kyBar);
        place(v[2], x + kyBar, y + kyBar, W - x - kyBar, H - y - kyBar);
        break;
    case LEFT_RIGHT3:
        place(v[0], 0, 0, x, H);
        place(d->vBar1, x, 0, kyBar, H);
        place(v[1], x + kyBar, 0, W - x - kyBar, y1);
        place(d->hBar1, x + kyBar, y1, W - x - kyBar, kyBar);
        place(v[2], x + kyBar, y1 + kyBar, W - x - kyBar, y2 - y1 - kyBar);
        place(d->hBar2, x + kyBar, y2, W - x - kyBar, kyBar);
        place(v[3], x + kyBar, y2 + kyBar, W - x - kyBar, H - y2 - kyBar);
        break;
    // Here the horizontal bar spans the whole width and the vertical one stops at it, the reverse
    // of the left and right layouts.
    case TOP2_BOTTOM:
        place(v[0], 0, 0, x, y);
        place(d->vBar1, x, 0, kyBar, y);
        place(v[1], x + kyBar, 0, W - x - kyBar, y);
        place(d->hBar1, 0, y, W, kyBar);
        place(v[2], 0, y + kyBar, W, H - y - kyBar);
        break;
    case TOP3_BOTTOM:
        place(v[0], 0, 0, x1, y);
        place(d->vBar1, x1, 0, kyBar, y);
        place(v[1], x1 + kyBar, 0, x2 - x1 - kyBar, y);
        place(d->vBar2, x2, 0, kyBar, y);
        place(v[2], x2 + kyBar, 0, W - x2 - kyBar, y);
        place(d->hBar1, 0, y, W, kyBar);
        place(v[3], 0, y + kyBar, W, H - y - kyBar);
        break;
    case TOP_BOTTOM2:
        place(v[0], 0, 0, W, y);
        place(d->hBar1, 0, y, W, kyBar);
        place(v[1], 0, y + kyBar, x, H - y - kyBar);
        place(d->vBar1, x, y + kyBar, kyBar, H - y - kyBar);
        place(v[2], x + kyBar, y + kyBar, W - x - kyBar, H - y - kyBar);
        break;
    // Frame 0 is the single one on top; the three below follow from left to right, and both
    // vertical bars start under the horizontal one.
    case TOP_BOTTOM3:
        place(v[0], 0, 0, W, y);
        place(d->hBar1, 0, y, W, kyBar);
        place(v[1], 0, y + kyBar, x1, H - y - kyBar);
        place(d->vBar1, x1, y + kyBar, kyBar, H - y - kyBar);
        place(v[2], x1 + kyBar, y + kyBar, x2 - x1 - kyBar, H - y - kyBar);
        place(d->vBar2, x2, y + kyBar, kyBar, H - y - kyBar);
        place(v[3], x2 + kyBar, y + kyBar, W - x2 - kyBar, H - y - kyBar);
        break;
    // The frames are numbered row by row, and both bars span the whole manager, crossing where the
    // four frames meet.
    case FOUR_PANE:
        place(v[0], 0, 0, x, y);
        place(d->vBar1, x, 0, kyBar, H);
        place(v[1], x + kyBar, 0, W - x - kyBar, y);
        place(d->hBar1, 0, y, W, kyBar);
        place(v[2], 0, y + kyBar, x, H - y - kyBar);
        place(v[3], x + kyBar, y + kyBar, W - x - kyBar, H - y - kyBar);
        break;
    default:
        break;
    }
}

void KyViewportMgr::setViewRatios(float hSingle, float h1, float h2, float vSingle, float v1, float v2)
{
    // The first bar of a pair is clamped before the second, whose lower bound is built on it, so
    // the frame between them keeps at least about a fifth. A first ratio of 0.5 with a second of
    // 0.55 gives 0.7 for the second; a first of 0.9 becomes 0.6 and forces the second to about
    // 0.8.
    d->hSingle = kyClampRatio(hSingle, 0.2f, 0.8f);
    d->h1 = kyClampRatio(h1, 0.2f, 0.6f);
    d->h2 = kyClampRatio(h2, d->h1 + 0.2f, 0.8f);
    d->vSingle = kyClampRatio(vSingle, 0.2f, 0.8f);
    d->v1 = kyClampRatio(v1, 0.2f, 0.6f);
    d->v2 = kyClampRatio(v2, d->v1 + 0.2f, 0.8f);
    placeViews();
    update();
}

void KyViewportMgr::getViewRatios(float& hSingle, float& h1, float& h2, float& vSingle, float& v1, float& v2) const
{
    hSingle = d->hSingle;
    h1 = d->h1;
    h2 = d->h2;
    vSingle = d->vSingle;
    v1 = d->v1;
    v2 = d->v2;
}

QVariantList KyViewportMgr::getViewRatios() const
{
    // The same order as the parameters of setViewRatios(): the three for the horizontal bars, then
    // the three for the vertical ones.
    return {d->hSingle, d->h1, d->h2, d->vSingle, d->v1, d->v2};
}

void KyViewportMgr::hBar1Moved(int amount)
{
    const int H = height();
    switch (d->layout) {
    case TOP_BOTTOM:
    case LEFT2_RIGHT:
    case LEFT_RIGHT2:
    case TOP2_BOTTOM:
    case TOP3_BOTTOM:
    case TOP_BOTTOM2:
    case TOP_BOTTOM3:
    case FOUR_PANE: {
        // The bar is moved from its stored ratio and kept 100 pixels from either edge. At a height
        // of 800 and a ratio of 0.5, an amount of 30 gives 430 and a new ratio of 0.5375. The
        // limits are pixels here, not the shares of setViewRatios(), so at a height of 1000 a drag
        // can reach 0.1. When the height is below 200 the lower edge's limit wins, as qMin() is
        // applied last.
        const int p = qMin(qMax(kyTrunc(float(H) * d->hSingle + float(amount)), 100), H - 100);
        d->hSingle = float(p) / float(H);
        break;
    }
    case LEFT3_RIGHT:
    case LEFT_RIGHT3: {
        // With two horizontal bars the first one stops 100 pixels short of the second instead of
        // the bottom edge; hBar2Moved() keeps the same distance from the other side, so the bars
        // can't change places.
        const int p = qMin(qMax(kyTrunc(float(H) * d->h1 + float(amount)), 100), kyTrunc(float(H) * d->h2) - 100);
        d->h1 = float(p) / float(H);
        break;
    }
    default:
        break;
    }
    placeViews();
    update();
}

void KyViewportMgr::hBar2Moved(int amount)
{
    const int H = height();
    if (d->layout == LEFT3_RIGHT || d->layout == LEFT_RIGHT3) {
        const int p = qMin(qMax(kyTrunc(float(H) * d->h2 + float(amount)), kyTrunc(float(H) * d->h1) + 100), H - 100);
        d->h2 = float(p) / float(H);
    }
    placeViews();
    update();
}

void KyViewportMgr::vBar1Moved(int amount)
{
    const int W = width();
    // The layouts split differently here than in hBar1Moved(): three frames side by side use the
    // pair v1 and v2, while three frames in a column still have a single vertical bar and use
    // vSingle.
    switch (d->layout) {
    case LEFT_RIGHT:
    case LEFT2_RIGHT:
    case LEFT3_RIGHT:
    case LEFT_RIGHT2:
    case LEFT_RIGHT3:
    case TOP2_BOTTOM:
    case TOP_BOTTOM2:
    case FOUR_PANE: {
        const int p = qMin(qMax(kyTrunc(float(W) * d->vSingle + float(amount)), 100), W - 100);
        d->vSingle = float(p) / float(W);
        break;
    }
    case TOP3_BOTTOM:
    case TOP_BOTTOM3: {
        const int p = qMin(qMax(kyTrunc(float(W) * d->v1 + float(amount)), 100), kyTrunc(float(W) * d->v2) - 100);
        d->v1 = float(p) / float(W);
        break;
    }
    default:
        break;
    }
    placeViews();
    update();
}

void KyViewportMgr::vBar2Moved(int amount)
{
    const int W = width();
    if (d->layout == TOP3_BOTTOM || d->layout == TOP_BOTTOM3) {
        // The lower limit is the first bar's position plus 100, the upper one the right edge less
        // 100. In layouts without a second vertical bar the ratio stays untouched.
        const int p = qMin(qMax(kyTrunc(float(W) * d->v2 + float(amount)), kyTrunc(float(W) * d->v1) + 100), W - 100);
        d->v2 = float(p) / float(W);
    }
    placeViews();
    update();
}

KyViewport* KyViewportMgr::getViewport(int which) const
{
    if (which < 0 || which >= kyViewportCount) {
        qWarning("Index out of range in KyViewportMgr::getViewport()");
        return nullptr;
    }
    return d->viewports[which];
}

KyViewport* KyViewportMgr::getActiveViewport() const
{
    return d->activeViewport;
}

void KyViewportMgr::setActiveViewport(KyViewport* viewport)
{
    if (viewport == d->activeViewport)
        return;
    if (!viewport) {
        qWarning("NULL viewport pointer passed to KyViewportMgr::setActiveViewport()");
        return;
    }
    // Only the manager's own frames can be active; a foreign one is turned down and the active
    // frame stays.
    if (std::find(std::begin(d->viewports), std::end(d->viewports), viewport) == std::end(d->viewports)) {
        qDebug("Attempted to activate a viewport that is not included in list of views");
        return;
    }
    // Stored before the signal, because the frames repaint on it and ask getActiveViewport() which
    // of them to outline.
    d->activeViewport = viewport;
    emit activeViewSwitched();
}

void KyViewportMgr::repaintActive3DViewport()
{
    if (Ky3DViewport* view = d->activeViewport ? d->activeViewport->get3DViewport() : nullptr)
        view->repaint();
}

// Cameras

int KyViewportMgr::getNumViewCameras() const
{
    return int(d->viewCameras.size());
}

KyCamera* KyViewportMgr::getViewCamera(int which) const
{
    if (which < 0 || which >= d->viewCameras.size()) {
        qWarning("Index out of range in KyViewportMgr::getViewCamera()");
        return nullptr;
    }
    return d->viewCameras.at(which);
}

KyCamera* KyViewportMgr::getViewCameraOfType(int type) const
{
    for (KyCamera* camera : std::as_const(d->viewCameras)) {
        // Returns the first match; the table holds each type once, so there is no second.
        if (camera->getType() == type)
            return camera;
    }
    return nullptr;
}

void KyViewportMgr::resetViewCameras()
{
    for (KyCamera* camera : std::as_const(d->viewCameras))
        camera->reset();
}

int KyViewportMgr::getNumViewportCameras() const
{
    return int(d->viewportCameras.size());
}

KyCamera* KyViewportMgr::getViewportCamera(int which) const
{
    // Gives null without a warning, unlike getViewCamera(); the camera menu tests for that.
    return which >= 0 && which < d->viewportCameras.size() ? d->viewportCameras.at(which) : nullptr;
}

QListIterator<KyCamera*> KyViewportMgr::getViewportCameras() const
{
    // The iterator keeps its own implicitly shared copy of the list, so a rebuild during the
    // iteration doesn't disturb it.
    return QListIterator<KyCamera*>(d->viewportCameras);
}

void KyViewportMgr::updateViewportCameras()
{
    // The view cameras come first, so their indices stay the same whatever the scene contains,
    // while those of scene cameras and lights shift as cameras are added or removed. Indices
    // shouldn't be kept beyond the next viewportCameraListChanged().
    d->viewportCameras = d->viewCameras;
    if (kyScene) {
        for (int i = 0; i < kyScene->getNumCameras(); ++i) {
            if (auto* camera = qobject_cast<KyCamera*>(kyScene->getCamera(i)))
                d->viewportCameras.append(camera);
        }
        for (int i = 0; i < kyScene->getNumLights(); ++i) {
            auto* light = qobject_cast<KyLight*>(kyScene->getLight(i));
            // A light that can't be looked through is left out and takes up no index.
            if (light && light->canViewThrough())
                d->viewportCameras.append(light);
        }
    }
    // Sent even if the list holds the same cameras as before, since a renamed camera comes this
    // way too and the menus must show its new label.
    emit viewportCameraListChanged();
}

void KyViewportMgr::cameraAdded(KyCamera* camera)
{
    if (camera)
        connect(camera, &KyCamera::labelChanged, this, &KyViewportMgr::updateViewportCameras, Qt::UniqueConnection);
}

void KyViewportMgr::setActiveCamera(KyCamera* camera)
{
    if (!camera) {
        qWarning("NULL camera pointer passed to KyViewportMgr::setActiveCamera()");
        return;
    }
    Ky3DViewport* view = d->activeViewport ? d->activeViewport->get3DViewport() : nullptr;
    if (!view)
        return;
    KyCamera* current = view->getCamera();
    // Replaces only a view camera or a missing one. A frame that already looks through a scene
    // camera or a light keeps it.
    if (!current || current->isViewCamera())
        view->setCamera(camera);
}

// Accelerators

KyViewportMgr::ViewAccelerator KyViewportMgr::getAccelerator(int mouseBtn, bool ctrl, bool alt, bool shift)
{
    // The table's rows run through the button for each set of keys.
    static const int buttonOffset[3] = {0, 2, 1}; // left, middle, right
    if (mouseBtn < 0 || mouseBtn > 2) {
        qWarning("Invalid button number passed to KyViewportMgr::getAccelerator(). Expected 0, 1, or 2.");
        return NoAccel;
    }
    // The larger sets of keys are tested first; otherwise Ctrl+Alt would already be taken for Ctrl
    // or Alt alone. Each set gets the number of its group in kyAccelTexts.
    int keys = 0;
    if (ctrl && alt && shift)
        keys = 7;
    else if (alt && shift)
        keys = 6;
    else if (ctrl && shift)
        keys = 5;
    else if (ctrl && alt)
        keys = 4;
    else if (shift)
        keys = 3;
    else if (ctrl)
        keys = 2;
    else if (alt)
        keys = 1;
    // The 1 skips the empty entry. Ctrl+Alt with the left button gives 1 + 3 * 4 + 0 = 13, and
    // Ctrl+Shift with the middle one 1 + 3 * 5 + 2 = 18, the places of these texts in the table.
    return ViewAccelerator(1 + 3 * keys + buttonOffset[mouseBtn]);
}

KyViewportMgr::ViewAccelerator KyViewportMgr::getAccelerator(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // If several buttons are held, left goes before middle and middle before right. No button at
    // all is an ordinary case and gives NoAccel without the warning of the other overload.
    int button = -1;
    if (buttons & Qt::LeftButton)
        button = 0;
    else if (buttons & Qt::MiddleButton)
        button = 1;
    else if (buttons & Qt::RightButton)
        button = 2;
    if (button < 0)
        return NoAccel;
    return getAccelerator(button, modifiers & Qt::ControlModifier, modifiers & Qt::AltModifier,
                          modifiers & Qt::ShiftModifier);
}

KyViewportMgr::ViewAccelerator KyViewportMgr::getAccelerator(const QString& text)
{
    bool ctrl = false, alt = false, shift = false;
    int button = -1;
    // Reads back the texts of kyAccelTexts, with the parts in any order. Case matters, unknown
    // parts are skipped, and of several buttons the last one counts. A text without a button, such
    // as "Ctrl+Alt", gives NoAccel.
    for (const QString& part : text.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("Ctrl"))
            ctrl = true;
        else if (part == QLatin1String("Alt"))
            alt = true;
        else if (part == QLatin1String("Shift"))
            shift = true;
        else if (part == QLatin1String("LeftMB"))
            button = 0;
        else if (part == QLatin1String("MidMB"))
            button = 1;
        else if (part == QLatin1String("RightMB"))
            button = 2;
    }
    return button < 0 ? NoAccel : getAccelerator(button, ctrl, alt, shift);
}

KyViewportMgr::ViewAccelerator KyViewportMgr::getAccelerator(ViewOperation op) const
{
    return op >= OrbitCamera && op <= ZoomFCamera ? d->accels[op] : NoAccel;
}

KyViewportMgr::ViewOperation KyViewportMgr::getOperation(ViewAccelerator accel) const
{
    // Operations without an accelerator store NoAccel, so without this test a plain lookup of
    // NoAccel would find one of them.
    if (accel == NoAccel)
        return NoOperation;
    for (ViewOperation op : kyLookupOrder) {
        if (d->accels[op] == accel)
            return op;
    }
    return NoOperation;
}

QString KyViewportMgr::getAcceleratorString(ViewAccelerator accel)
{
    // Covers values that setAccelerator() stored although they lie outside the table; they read as
    // a null string.
    if (accel <= NoAccel || accel >= kyAccelCount)
        return QString();
    return QString::fromLatin1(kyAccelTexts[accel]);
}

QString KyViewportMgr::getAcceleratorString(ViewOperation op) const
{
    return getAcceleratorString(getAccelerator(op));
}

void KyViewportMgr::setAccelerator(ViewOperation op, ViewAccelerator accel)
{
    if (op < OrbitCamera || op > ZoomFCamera) {
        qWarning("Invalid enum passed to KyViewportMgr::setAccelerator()");
        return;
    }
    // Other operations with the same accelerator are left alone. They keep it, and getOperation()
    // picks one by its fixed order.
    if (d->accels[op] == accel)
        return;
    // Kept as given: every reader treats a value outside the table as no accelerator.
    d->accels[op] = accel;
    emit accelChanged(op, accel);
    emit acceleratorsChanged();
}

// Counters

void KyViewportMgr::startManipulation()
{
    // Manipulations may nest: only the first start and the last end are announced, so each start
    // needs its own end.
    if (++d->manipulation == 1)
        emit manipStarted();
}

void KyViewportMgr::endManipulation()
{
    // A surplus end is reported and leaves the counter at 0, so that the next start is announced
    // again.
    if (d->manipulation <= 0) {
        qWarning("Unmatched call to KyViewportMgr::endManipulation()!");
        d->manipulation = 0;
        return;
    }
    if (--d->manipulation == 0)
        emit manipFinished();
}

bool KyViewportMgr::isManipulation() const
{
    return d->manipulation > 0;
}

void KyViewportMgr::lockRedraws()
{
    if (++d->redrawLock == 1)
        emit redrawsLocked(true);
}

void KyViewportMgr::unlockRedraws()
{
    // A surplus unlock is ignored silently, whereas endManipulation() warns about its own.
    if (d->redrawLock == 0)
        return;
    if (--d->redrawLock == 0)
        emit redrawsLocked(false);
}

bool KyViewportMgr::isRedrawLocked() const
{
    return d->redrawLock != 0;
}

void KyViewportMgr::setQuickDrawMode(QDMode mode)
{
    if (mode == d->quickDrawMode)
        return;
    d->quickDrawMode = mode;
    emit quickDrawModeChanged(mode);
}

bool KyViewportMgr::isQuickDraw() const
{
    // The mode alone changes nothing; quick drawing applies only between the start and the end of
    // a manipulation.
    return d->quickDrawMode != QDOff && d->manipulation > 0;
}

KyDrawStyle* KyViewportMgr::getQuickDrawStyle() const
{
    // Made once and kept for the process, so every view shares the two.
    static KyDrawStyle* wireBox = nullptr;
    static KyDrawStyle* solidBox = nullptr;
    switch (d->quickDrawMode) {
    case QDWire:
        if (!wireBox) {
            wireBox = new KyWireBoxStyle();
            // This reference is never given back here, which fits a style kept for the whole
            // process.
            wireBox->ref();
        }
        return wireBox;
    case QDSmooth:
        if (!solidBox) {
            solidBox = new KySolidBoxStyle();
            solidBox->ref();
        }
        return solidBox;
    // With quick drawing off there is no style, so callers have to expect null.
    default:
        return nullptr;
    }
}
