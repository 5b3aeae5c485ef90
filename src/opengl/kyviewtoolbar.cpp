/*
 * Lays out the controls of a view's bar in one row: a left and a right box, with a stretch between
 * them that takes the spare width. The add methods pick one of the two boxes by side and append to
 * it. The style paints the background and gives the height.
 */
#include "opengl/kyviewtoolbar.h"

#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

struct KyViewToolBar::Private
{
    QHBoxLayout* main = nullptr;
    QHBoxLayout* left = nullptr;
    QHBoxLayout* right = nullptr;

    QHBoxLayout* box(int side) const { return side == LeftSide ? left : right; }
};

KyViewToolBar::KyViewToolBar(QWidget* view) : QWidget(view), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ViewToolBar"));
    d->main = new QHBoxLayout(this);
    d->main->setContentsMargins(0, 0, 0, 0);
    d->left = new QHBoxLayout();
    d->right = new QHBoxLayout();
    d->main->addLayout(d->left);
    // This has to go in between the two boxes, since its place in the row is what pushes them to
    // opposite edges.
    d->main->addStretch(100);
    d->main->addLayout(d->right);
}

KyViewToolBar::~KyViewToolBar() = default;

void KyViewToolBar::addWidget(QWidget* widget, int side)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyViewToolBar::addWidget()");
        return;
    }
    if (widget->parentWidget() != this) {
        // Empty window flags turn a widget that was a window of its own into a plain child of the
        // bar.
        widget->setParent(this, Qt::WindowFlags());
        widget->move(0, 0);
    }
    d->box(side)->addWidget(widget);
}

void KyViewToolBar::addLayout(QLayout* layout, int side)
{
    if (!layout) {
        qWarning("NULL pointer passed to KyViewToolBar::addLayout()");
        return;
    }
    d->box(side)->addLayout(layout);
}

void KyViewToolBar::addSpacing(int size, int side)
{
    d->box(side)->addSpacing(size);
}

void KyViewToolBar::addStretch(int factor, int side)
{
    d->box(side)->addStretch(factor);
}

void KyViewToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ViewportToolBar), &option, &painter, this);
}

void KyViewToolBar::changeEvent(QEvent* event)
{
    // The height is a style metric, so it is read again when the style changes.
    if (event->type() == QEvent::StyleChange)
        setFixedHeight(KyStyle::metric(KyStyle::ViewPaletteExtent, this));
    QWidget::changeEvent(event);
}
