/*
 * Draws a scroll button through the style and keeps its size and mask in step with it. The
 * direction given at construction selects both the drawn arrow element and the orientation of the
 * size, and a style change works out size and mask again.
 */
#include "interface/kyautohidetabbarscrollbtn.h"

#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

struct KyAutoHideTabBarScrollBtn::Private
{
    int direction = 0;
};

KyAutoHideTabBarScrollBtn::KyAutoHideTabBarScrollBtn(QWidget* parent, int direction, const char* name)
    : QPushButton(parent), d(std::make_unique<Private>())
{
    setObjectName(QString::fromLatin1(name));
    d->direction = direction;
    // Reads the direction, so it has to come after the assignment.
    updateSizeAndMask();
    connect(this, &QPushButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QPushButton::released, this, qOverload<>(&QWidget::update));
}

KyAutoHideTabBarScrollBtn::~KyAutoHideTabBarScrollBtn() = default;

int KyAutoHideTabBarScrollBtn::getDirection() const
{
    return d->direction;
}

void KyAutoHideTabBarScrollBtn::paintEvent(QPaintEvent*)
{
    // The push button's own flags: enabled, focus, down, on, raised and default.
    QStyleOptionButton option;
    initStyleOption(&option);
    static const KyStyle::StyleControl elements[] = {KyStyle::CE_AHUpButton, KyStyle::CE_AHDownButton,
                                                     KyStyle::CE_AHLeftButton, KyStyle::CE_AHRightButton};
    QPainter painter(this);
    // The mask keeps the index within the four elements, whose order is that of the directions; 5
    // would draw as 1.
    style()->drawControl(QStyle::ControlElement(elements[d->direction & 3]), &option, &painter, this);
}

void KyAutoHideTabBarScrollBtn::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        updateSizeAndMask();
}

void KyAutoHideTabBarScrollBtn::updateSizeAndMask()
{
    const int w = KyStyle::metric(KyStyle::AHScrollButtonWidth, this);
    const int h = KyStyle::metric(KyStyle::AHScrollButtonHeight, this);
    // Up and down take width by height, left and right the reverse: 20 by 10 becomes 10 by 20. The
    // bar's placeScrollButtons() swaps them in the same way.
    if (d->direction < 2)
        setFixedSize(w, h);
    else
        setFixedSize(h, w);
    KyStyle::applyMask(this, KyStyle::MaskAHButton, KyStyle::AHButtonMask);
}
