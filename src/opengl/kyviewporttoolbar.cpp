#include "opengl/kyviewporttoolbar.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "opengl/ky3dviewport.h"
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
    KyViewCameraMenu* cameraMenu = nullptr;
};

KyViewportToolBar::KyViewportToolBar(KyViewport* frame) : QWidget(frame), d(std::make_unique<Private>())
{
    d->layout = new QHBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    Ky3DViewport* view = frame->get3DViewport();
    d->cameraMenu = new KyViewCameraMenu(this, view, QStringLiteral("SelectView"));
    d->layout->addWidget(d->cameraMenu);
    d->layout->addStretch(100);
    applySizes();
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->cameraMenu);
    if (view) {
        connect(view, &Ky3DViewport::toolBarDocked, this, &KyViewportToolBar::updateVisibility);
        updateVisibility(view->isToolBarDocked());
    }
}

KyViewportToolBar::~KyViewportToolBar() = default;

KyViewCameraMenu* KyViewportToolBar::getCameraMenu() const
{
    return d->cameraMenu;
}

void KyViewportToolBar::applySizes()
{
    const int h = KyStyle::metric(KyStyle::ViewPaletteExtent, this);
    setFixedHeight(h);
    d->cameraMenu->setFixedSize(KyStyle::metric(KyStyle::ComboBoxArrowExtent, this) + 110, h);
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
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ViewportToolBar), &option, &painter, this);
}

void KyViewportToolBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        applySizes();
}
