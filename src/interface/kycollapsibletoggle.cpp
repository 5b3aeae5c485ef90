/*
 * A thin strip on a collapsible toolbar that toggles the bar when pressed. The bar's direction
 * decides which dimension is fixed to the style's thickness and which way the strip is drawn. The
 * strip is a child of the bar, so the plain pointer it keeps does not outlive the bar.
 */
#include "interface/kycollapsibletoggle.h"

#include "interface/kycollapsibletoolbar.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <new>

struct KyCollapsibleToggle::Private
{
    KyCollapsibleToolBar* bar = nullptr;
    // Across a bar that runs left or right the thickness is a width, else a height.
    bool acrossWidth = true;
};

KyCollapsibleToggle::KyCollapsibleToggle(KyCollapsibleToolBar* bar)
    : QWidget(bar)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->bar = bar;
    // Directions 2 and 3 fix the height; other values, or no bar, fix the width.
    d->acrossWidth = !bar || bar->getDirection() < 2 || bar->getDirection() > 3;
    updateThickness();
}

KyCollapsibleToggle::~KyCollapsibleToggle() = default;

KyCollapsibleToolBar* KyCollapsibleToggle::getBar() const
{
    return d->bar;
}

void KyCollapsibleToggle::updateThickness()
{
    const int thickness = KyStyle::metric(KyStyle::ToggleThickness, this);
    if (d->acrossWidth)
        setFixedWidth(thickness);
    else
        setFixedHeight(thickness);
}

void KyCollapsibleToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state = QStyle::State_None;
    const int direction = d->bar ? d->bar->getDirection() : 0;
    if (direction == 2 || direction == 3)
        option.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ToggleBar), &option, &painter, this);
}

// Acts on the press, without waiting for the release, and for whichever mouse button was used.
void KyCollapsibleToggle::mousePressEvent(QMouseEvent*)
{
    if (d->bar)
        d->bar->toggle(true);
}

void KyCollapsibleToggle::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The thickness is a style metric, so it is read again.
    if (event->type() == QEvent::StyleChange)
        updateThickness();
}
