/*
 * Builds a widget with a tool bar and a camera menu at the bar's left, both sized from style
 * metrics. The menu's size is applied again on a style change, and a viewport given to the view is
 * passed straight to the menu.
 */
#include "opengl/kyview.h"

#include "opengl/kyviewcameramenu.h"
#include "opengl/kyviewtoolbar.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>

struct KyView::Private
{
    KyViewToolBar* toolBar = nullptr;
    KyViewCameraMenu* cameraMenu = nullptr;
};

KyView::KyView(const QString& name) : QWidget(nullptr), d(std::make_unique<Private>())
{
    setObjectName(name);
    d->toolBar = new KyViewToolBar(this);
    d->toolBar->setFixedHeight(KyStyle::metric(KyStyle::ViewPaletteExtent, this));
    d->cameraMenu = new KyViewCameraMenu(d->toolBar, name + QStringLiteral("CameraMenu"));
    applyMenuSize();
    d->toolBar->addWidget(d->cameraMenu, KyViewToolBar::LeftSide);
}

// Defined here because the unique_ptr needs the complete Private to delete it.
KyView::~KyView() = default;

void KyView::applyMenuSize()
{
    // The width follows the style's arrow: an extent of 18 gives 128.
    d->cameraMenu->setFixedSize(KyStyle::metric(KyStyle::ComboBoxArrowExtent, this) + 110, KyStyle::metric(KyStyle::ViewPaletteExtent, this));
}

void KyView::setViewport(Ky3DViewport* view)
{
    d->cameraMenu->setViewport(view);
}

KyViewToolBar* KyView::getToolBar() const
{
    return d->toolBar;
}

void KyView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange && d->toolBar)
        applyMenuSize();
}

QString KyView::getDescription() const
{
    return objectName();
}

QPixmap KyView::getIcon() const
{
    return QPixmap();
}
