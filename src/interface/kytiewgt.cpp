/*
 * Draws a white bracket, open to the left.
 */
#include "interface/kytiewgt.h"

#include <QtGui/QPainter>

KyTieWgt::KyTieWgt(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(tieWidth);
}

KyTieWgt::~KyTieWgt() = default;

void KyTieWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    const int w = width();
    const int h = height();
    // In a widget 8 wide and 40 high the corners are (2, 10), (4, 10), (4, 30) and (2, 30).
    const QPoint points[] = {{2, h / 4}, {w - 4, h / 4}, {w - 4, h - h / 4}, {2, h - h / 4}};
    painter.drawPolyline(points, 4);
}
