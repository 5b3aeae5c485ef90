#include "interface/kydropbutton.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

KyDropButton::KyDropButton(QWidget* parent, const QString& name) : KyStyledButton(parent, name.toUtf8().constData())
{
}

KyDropButton::~KyDropButton() = default;

void KyDropButton::paintEvent(QPaintEvent* event)
{
    KyStyledButton::paintEvent(event);
    // The mark sits at the right end, as wide as the button's frame leaves room for.
    QStyleOptionButton option;
    initStyleOption(&option);
    const int side = qMax(0, qMin(height() / 2, width() / 4));
    if (side <= 0)
        return;
    option.rect = QRect(width() - side - 4, (height() - side) / 2, side, side);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}
