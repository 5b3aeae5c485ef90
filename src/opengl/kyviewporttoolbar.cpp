/*
 * Lays out a 3D view's docked controls in one row, menus before the stretch and navigation buttons
 * after it. Sizes come from the style, so they are applied at construction and again on a style
 * change. The row shows or hides itself as the view reports docking.
 */
#include "opengl/kyviewporttoolbar.h"

#include "opengl/ky3dviewport.h"
#include "opengl/ky3dviewportbutton.h"
#include "opengl/ky3dviewportviewbar.h"
#include "opengl/kyviewcameramenu.h"
#include "opengl/kyviewport.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

struct KyViewportToolBar::Private
{
    QHBoxLayout* layout = nullptr;
    // The camera, draw-style and options menus, left of the stretch.
    QList<QWidget*> menus;
    QList<Ky3DViewportButton*> buttons;
};

KyViewportToolBar::KyViewportToolBar(KyViewport* frame) : QWidget(frame), d(std::make_unique<Private>())
{
    d->layout = new QHBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    Ky3DViewport* view = frame->get3DViewport();
    d->menus = Ky3DViewportViewBar::makeMenus(this, view);
    d->buttons = Ky3DViewportButton::makeNavigationButtons(this, view);
    for (QWidget* menu : std::as_const(d->menus))
        d->layout->addWidget(menu);
    d->layout->addStretch(100);
    for (Ky3DViewportButton* button : std::as_const(d->buttons))
        d->layout->addWidget(button);
    applySizes();
    // The signal reports just later changes, so the current docking state is also read once here.
    if (view) {
        connect(view, &Ky3DViewport::toolBarDocked, this, &KyViewportToolBar::updateVisibility);
        updateVisibility(view->isToolBarDocked());
    }
}

KyViewportToolBar::~KyViewportToolBar() = default;

KyViewCameraMenu* KyViewportToolBar::getCameraMenu() const
{
    // Relies on makeMenus putting the camera menu first: the cast is unchecked, and first() needs
    // a non-empty list.
    return static_cast<KyViewCameraMenu*>(d->menus.first());
}

void KyViewportToolBar::applySizes()
{
    const int h = KyStyle::metric(KyStyle::ViewPaletteExtent, this);
    setFixedHeight(h);
    Ky3DViewportViewBar::applySizes(d->menus, this);
    Ky3DViewportButton::applySizes(d->buttons, this);
}

void KyViewportToolBar::updateVisibility(bool docked)
{
    setVisible(docked);
}

void KyViewportToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // ViewportToolBar is a KyStyle value outside Qt's own enum, hence the cast; the style in use
    // must know it to draw it.
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ViewportToolBar), &option, &painter, this);
}

void KyViewportToolBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The fixed height was read from the old style and would otherwise stay.
    if (event->type() == QEvent::StyleChange)
        applySizes();
}
