/*
 * Turns presses and drags on a pane's buttons into moves of the active view's camera. A press
 * creates a KyViewAction, the drag signals feed it pointer deltas, and the release destroys it, so
 * one object spans one gesture. The remaining buttons trigger actions looked up by name in the
 * action manager. Separately, the pane tracks the active 3D view and that view's camera,
 * reconnecting its signals whenever either changes, and the camera's kind decides which drag
 * buttons are enabled.
 */
#include "interface/kycamerapane.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "elements/kybasiccamera.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kymousebutton.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewaction.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <new>

namespace {

// The values index both kyCameraButtons and Private::buttons. Loops rely on the order: Pan to Bank
// are dragged, Frame to Reset are clicked, and NumButtons sizes both arrays.
enum KyCameraButton { Pan, Zoom, Dolly, Rotate, Orbit, Bank, Frame, Aim, Reset, NumButtons };

struct KyCameraButtonRow
{
    const char* name;
    KyStyle::CustomPixmap pixmap;
    // Drag buttons: the start slot; click buttons: the action they activate.
    const char* target;
    // Position in the pane; updateLayout adds the style's margin to y but not to x.
    int x;
    int y;
};

// Rows must stand in the order of KyCameraButton. The start slots are found by name at run time,
// so the compiler does not notice a renamed slot that is still spelled the old way here.
const KyCameraButtonRow kyCameraButtons[NumButtons] = {
    {"PanCamera", KyStyle::ViewPanLargePixmap, "startPan", -2, 50},
    {"ZoomCamera", KyStyle::ViewZoomLargePixmap, "startZoom", 58, 0},
    {"DollyCamera", KyStyle::ViewDollyLargePixmap, "startDolly", 118, 50},
    {"RotateCamera", KyStyle::ViewRotateLargePixmap, "startHP", -2, 0},
    {"OrbitCamera", KyStyle::ViewOrbitLargePixmap, "startWHP", 58, 50},
    {"BankCamera", KyStyle::ViewBankLargePixmap, "startBank", 118, 0},
    {"FrameSelection", KyStyle::ViewFrameLargePixmap, "KyFrameCameraAction", 178, 4},
    {"AimAtSelection", KyStyle::ViewAimLargePixmap, "KyAimCameraAction", 178, 38},
    {"ResetCamera", KyStyle::ViewResetLargePixmap, "KyResetCameraAction", 178, 72},
};

// Enabled, disabled (no flags) and highlighted, as independent copies.
struct KyCameraButtonImages
{
    QPixmap normal;
    QPixmap disabled;
    QPixmap highlight;
};

// The style picks the variant from the option's state flags: Enabled gives the normal image, no
// flags the disabled one, and Active the highlight. The result lists them in the order of the
// struct's fields, which differs from the order they are fetched in.
KyCameraButtonImages kyCameraButtonImages(KyStyle::CustomPixmap pixmap)
{
    const auto image = [pixmap](QStyle::State state) {
        QStyleOption option;
        option.state = state;
        return QApplication::style()->standardPixmap(QStyle::StandardPixmap(pixmap), &option, nullptr).copy();
    };
    const QPixmap active = image(QStyle::State_Active);
    const QPixmap none = image(QStyle::State_None);
    const QPixmap enabled = image(QStyle::State_Enabled);
    return {enabled, none, active};
}

// Null as long as the application, its main window or the manager does not exist; callers check
// for that.
KyViewportMgr* kyViewportMgr()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

} // namespace

struct KyCameraPane::Private
{
    KyMouseButton* buttons[NumButtons] = {};
    // Set while a drag button is held and a camera was there at the press, otherwise null.
    std::unique_ptr<KyViewAction> operation;
    // View and camera belong to others and may be deleted first; QPointer then turns null, and the
    // disconnect calls are skipped.
    QPointer<Ky3DViewport> view;
    QPointer<KyCamera> camera;
};

KyCameraPane::KyCameraPane()
    : KyPane(tr("View"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;

    for (int i = Pan; i <= Bank; ++i) {
        const KyCameraButtonRow& row = kyCameraButtons[i];
        auto* button = kyPropertyNew<KyMouseButton>(this, row.name, true);
        button->setButtonStyle(KyStyledButton::ButtonStyle(4));
        // The lambda copies i because the loop variable is gone by the time the button is pressed.
        connect(button, qOverload<>(&QAbstractButton::pressed), this,
                [this, i] { QMetaObject::invokeMethod(this, kyCameraButtons[i].target); });
        connect(button, &KyMouseButton::dragged, this, &KyCameraPane::drag);
        connect(button, &QAbstractButton::released, this, &KyCameraPane::endOperation);
        button->setFixedSize(48, 48);
        d->buttons[i] = button;
    }
    // Each click connection uses the action as its context object, so Qt drops it when the action
    // is deleted and the captured pointer is not used afterwards.
    for (int i = Frame; i <= Reset; ++i) {
        const KyCameraButtonRow& row = kyCameraButtons[i];
        const KyCameraButtonImages images = kyCameraButtonImages(row.pixmap);
        auto* button = kyPropertyNew<KyMouseButton>(this, row.name, images.normal, images.disabled, images.highlight, false);
        button->setButtonStyle(KyStyledButton::ButtonStyle(4));
        // Without the action the button stays, and a click on it does nothing.
        if (KyAction* action = actions ? actions->findAction(QLatin1String(row.target)) : nullptr)
            connect(button, &QAbstractButton::clicked, action, [action] { action->activate(QAction::Trigger); });
        else
            qWarning("No action %s for the camera pane's button %s", row.target, row.name);
        button->setFixedSize(28, 28);
        d->buttons[i] = button;
    }
    setMinimumSize(210, 98);
    if (viewports)
        connect(viewports, &KyViewportMgr::activeViewSwitched, this, &KyCameraPane::updateActiveView);
    if (help) {
        for (int i = Pan; i <= Reset; ++i)
            help->setOnlineHelp(d->buttons[i]);
        help->setOnlineHelp(this);
    }
    // Both calls reach into d->buttons, so they have to come after the two loops that fill it.
    updatePixmaps();
    updateActiveView();
}

KyCameraPane::~KyCameraPane()
{
    // An operation still running closes its undo step before the buttons go.
    d->operation.reset();
}

// Can be called at will: updateActiveView drops its old connections before it makes new ones.
void KyCameraPane::refresh()
{
    updateActiveView();
}

// The view is the same but looks through another camera, so the link to the view can stay.
void KyCameraPane::camChanged()
{
    attachCamera();
}

// The old view is disconnected before the pointer is replaced; otherwise camChanged would run for
// views no longer active, or twice for the same one. Without an active viewport the view becomes
// null, and attachCamera then lets go of the camera as well.
void KyCameraPane::updateActiveView()
{
    KyViewportMgr* viewports = kyViewportMgr();
    if (d->view)
        disconnect(d->view, &Ky3DViewport::activeCameraChanged, this, &KyCameraPane::camChanged);
    KyViewport* active = viewports ? viewports->getActiveViewport() : nullptr;
    d->view = active ? active->get3DViewport() : nullptr;
    if (d->view)
        connect(d->view, &Ky3DViewport::activeCameraChanged, this, &KyCameraPane::camChanged);
    attachCamera();
}

void KyCameraPane::attachCamera()
{
    // Cuts all signals from the old camera to this pane, so that a projection change there no
    // longer alters the buttons.
    if (d->camera)
        disconnect(d->camera, nullptr, this, nullptr);
    d->camera = d->view ? d->view->getCamera() : nullptr;
    if (d->camera)
        connect(d->camera, &KyCamera::projectionChanged, this, &KyCameraPane::updateState);
    updateState();
}

void KyCameraPane::startOperation(int type)
{
    // One operation at a time: a second button pressed during a drag ends the first, so its
    // undo step is closed.
    d->operation.reset();
    if (!d->camera)
        return;
    // The earlier reset() is needed even though this one would also delete an old action: here the
    // new action is built first and the old one destroyed after, so two would overlap.
    d->operation.reset(new (std::nothrow) KyViewAction(d->camera, KyViewAction::ActionType(type)));
    if (!d->operation)
        throw QStringLiteral("Out of Memory");
}

// This slot and the five below are invoked by name from the press handler and differ in the action
// type they pass on.
void KyCameraPane::startBank()
{
    startOperation(KyViewAction::Bank);
}

void KyCameraPane::startDolly()
{
    startOperation(KyViewAction::Dolly);
}

void KyCameraPane::startHP()
{
    startOperation(KyViewAction::Rotate);
}

void KyCameraPane::startWHP()
{
    startOperation(KyViewAction::Orbit);
}

void KyCameraPane::startPan()
{
    startOperation(KyViewAction::Pan);
}

void KyCameraPane::startZoom()
{
    startOperation(KyViewAction::DollyZoom);
}

// Without a camera at the press there is no operation, and the movement is dropped.
void KyCameraPane::drag(const QPoint& delta)
{
    if (d->operation)
        d->operation->doMove(delta.x(), delta.y());
}

// Destroying the action is what ends the gesture; with none running this does nothing.
void KyCameraPane::endOperation()
{
    d->operation.reset();
}

// Orbit, Rotate and Bank need a camera that can turn: a basic camera in perspective, or a light.
// An orthographic basic camera disables them. With another kind of camera, or none, the function
// returns early and the buttons keep their state.
void KyCameraPane::updateState()
{
    bool turnable = false;
    if (const auto* basic = qobject_cast<const KyBasicCamera*>(d->camera.data()))
        turnable = basic->isPerspective();
    else if (qobject_cast<const KyLight*>(d->camera.data()))
        turnable = true;
    else
        return;
    for (int i : {Orbit, Rotate, Bank})
        d->buttons[i]->setEnabled(turnable);
}

void KyCameraPane::resizeEvent(QResizeEvent*)
{
    updateLayout();
}

void KyCameraPane::showEvent(QShowEvent* event)
{
    updateState();
    // The pane's own announcement keeps the view pane action's check mark in step with shows
    // that the action did not make, such as a layout restore.
    KyPane::showEvent(event);
}

void KyCameraPane::changeEvent(QEvent* event)
{
    // Both the images and the margin come from the style, so a new style needs new pixmaps and new
    // positions.
    if (event->type() == QEvent::StyleChange) {
        updatePixmaps();
        updateLayout();
    }
    KyPane::changeEvent(event);
}

void KyCameraPane::updatePixmaps()
{
    for (int i : {Pan, Zoom, Dolly, Rotate, Orbit, Bank, Reset, Frame, Aim}) {
        const KyCameraButtonImages images = kyCameraButtonImages(kyCameraButtons[i].pixmap);
        d->buttons[i]->setPixmaps(images.normal, images.disabled, images.highlight);
        // A right-button drag looks the same as a left-button one.
        d->buttons[i]->setAltPixmaps(images.normal, images.disabled, images.highlight);
    }
}

void KyCameraPane::updateLayout()
{
    // With a margin of 6, the FrameSelection button, whose row says 178 and 4, is moved to (178,
    // 10).
    const int m = KyStyle::metric(KyStyle::GeneralMargin, nullptr);
    for (int i = Pan; i <= Reset; ++i)
        d->buttons[i]->move(kyCameraButtons[i].x, m + kyCameraButtons[i].y);
}
