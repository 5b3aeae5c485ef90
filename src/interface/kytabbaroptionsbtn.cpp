/*
 * Implements a button that the style draws, sizes and masks. The constructor sets the size and
 * mask, and changeEvent renews them, so a switch of style at run time needs no new button.
 */
#include "interface/kytabbaroptionsbtn.h"

#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

KyTabBarOptionsBtn::KyTabBarOptionsBtn(QWidget* parent, const char* name) : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    // Keeps the keyboard focus in place when the button is clicked.
    setFocusPolicy(Qt::NoFocus);
    // The style lightens the button under the pointer.
    setAttribute(Qt::WA_Hover);
    updateSizeAndMask();
    connect(this, &QPushButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QPushButton::released, this, qOverload<>(&QWidget::update));
}

void KyTabBarOptionsBtn::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    // Fills in the pressed and hover state, which is how the style learns what to draw.
    initStyleOption(&option);
    QPainter painter(this);
    style()->drawControl(QStyle::ControlElement(KyStyle::CE_TabOptionsButton), &option, &painter, this);
}

void KyTabBarOptionsBtn::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        updateSizeAndMask();
}

void KyTabBarOptionsBtn::updateSizeAndMask()
{
    const int extent = KyStyle::metric(KyStyle::TabOptionsButtonExtent, this);
    // One metric serves both sides, so the button stays square and a layout cannot stretch it.
    setFixedSize(extent, extent);
    KyStyle::applyMask(this, KyStyle::MaskTabOptionsButton, KyStyle::TabOptionsButtonMask);
}
