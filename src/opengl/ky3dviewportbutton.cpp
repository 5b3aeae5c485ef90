/*
 * Turns drags on a button into moves of the view's current camera. startNavigation() creates an
 * action bound to that camera, drag() feeds it the mouse deltas and endDrag() destroys it on
 * release; the last two are connected only in drag mode. Whether an action is held is the whole
 * navigation state. Separately, the button remembers its style pixmap numbers so that its images
 * can be rendered again when the style changes.
 */
#include "opengl/ky3dviewportbutton.h"

#include "base/kyapp.h"
#include "elements/kybasiccamera.h"
#include "interface/kyhelpmgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kybankbutton.h"
#include "opengl/kyframebutton.h"
#include "opengl/kypanbutton.h"
#include "opengl/kyresetbutton.h"
#include "opengl/kyrotatebutton.h"
#include "opengl/kyviewaction.h"
#include "opengl/kyzoombutton.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <new>

struct Ky3DViewportButton::Private
{
    // Becomes null when the view is destroyed, so a button that outlives its view starts no
    // navigation.
    QPointer<Ky3DViewport> view3D;
    std::unique_ptr<KyViewAction> action;
    unsigned int pixmap = 0;
    unsigned int altPixmap = 0;
};

Ky3DViewportButton::Ky3DViewportButton(QWidget* parent, Ky3DViewport* view, const char* name, bool dragMode)
    : KyMouseButton(parent, name, dragMode)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->view3D = view;
    if (dragMode) {
        connect(this, qOverload<const QPoint&>(&KyMouseButton::dragged), this, &Ky3DViewportButton::drag);
        connect(this, &QAbstractButton::released, this, &Ky3DViewportButton::endDrag);
    }
}

Ky3DViewportButton::~Ky3DViewportButton() = default;

QList<Ky3DViewportButton*> Ky3DViewportButton::makeNavigationButtons(QWidget* parent, Ky3DViewport* view)
{
    QList<Ky3DViewportButton*> buttons;
    buttons << new KyRotateButton(parent, view, "VPCameraOrbit") << new KyPanButton(parent, view, "VPCameraPan")
            << new KyZoomButton(parent, view, "VPCameraZoom") << new KyBankButton(parent, view, "VPCameraBank")
            << new KyFrameButton(parent, view, "VPCameraFrame") << new KyResetButton(parent, view, "VPCameraReset");
    buttons.last()->setButtonStyle(BtnBevel);
    // Without an application object or a help manager the buttons are still returned, just without
    // help.
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (Ky3DViewportButton* button : std::as_const(buttons))
            help->setOnlineHelp(button);
    }
    return buttons;
}

void Ky3DViewportButton::applySizes(const QList<Ky3DViewportButton*>& buttons, const QWidget* widget)
{
    const int h = KyStyle::metric(KyStyle::ViewPaletteExtent, widget);
    for (Ky3DViewportButton* button : buttons)
        button->setFixedSize(h, h);
}

bool Ky3DViewportButton::isNavigating() const
{
    return d->action != nullptr;
}

Ky3DViewport* Ky3DViewportButton::getView() const
{
    return d->view3D;
}

void Ky3DViewportButton::startNavigation(int type)
{
    // Dropped before the checks, so a negative type or a missing camera still ends the held
    // navigation, and before the new action is made, so that two never exist together.
    d->action.reset();
    KyCamera* camera = d->view3D ? d->view3D->getCamera() : nullptr;
    if (type < 0 || !camera)
        return;
    d->action = std::make_unique<KyViewAction>(camera, KyViewAction::ActionType(type));
}

// Deltas that arrive while no navigation is held are ignored.
void Ky3DViewportButton::drag(const QPoint& delta)
{
    if (d->action)
        d->action->doMove(delta.x(), delta.y());
}

void Ky3DViewportButton::endDrag()
{
    d->action.reset();
}

// The cast gives null for a null camera and for one that is not a KyBasicCamera, and both count as
// true; only a basic camera is asked for its projection.
bool Ky3DViewportButton::navigatesInPerspective(const KyCamera* camera)
{
    const auto* basic = qobject_cast<const KyBasicCamera*>(camera);
    return !basic || basic->isPerspective();
}

void Ky3DViewportButton::setStylePixmaps(unsigned int pixmap, unsigned int altPixmap)
{
    d->pixmap = pixmap;
    d->altPixmap = altPixmap;
    takeImages();
}

// Does nothing until setStylePixmaps() has given a nonzero pixmap, so an earlier style change is
// harmless. The order of the states matches the argument order of setPixmaps() and
// setAltPixmaps().
void Ky3DViewportButton::takeImages()
{
    if (!d->pixmap)
        return;
    // Enabled, plain and active: the default, disabled and highlighted images.
    const auto images = [this](unsigned int pixmap, QPixmap out[3]) {
        const QStyle::State states[3] = {QStyle::State_Enabled, QStyle::State_None, QStyle::State_Active};
        for (int i = 0; i < 3; ++i) {
            QStyleOption option;
            option.state = states[i];
            out[i] = style()->standardPixmap(QStyle::StandardPixmap(pixmap), &option, this);
        }
    };
    QPixmap normal[3];
    images(d->pixmap, normal);
    setPixmaps(normal[0], normal[1], normal[2]);
    QPixmap alt[3];
    images(d->altPixmap ? d->altPixmap : d->pixmap, alt);
    setAltPixmaps(alt[0], alt[1], alt[2]);
}

void Ky3DViewportButton::changeEvent(QEvent* event)
{
    // The stored images were drawn by the old style and would stay on the button otherwise.
    if (event->type() == QEvent::StyleChange && d)
        takeImages();
    KyMouseButton::changeEvent(event);
}
