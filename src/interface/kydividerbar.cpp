#include "interface/kydividerbar.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

KyDividerBar::KyDividerBar(Qt::Orientation orientation, QWidget* parent, const QString& name, int barStyle)
    : QWidget(parent), m_orientation(orientation), m_barStyle(barStyle)
{
    setObjectName(name);
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

KyDividerBar::~KyDividerBar() = default;

Qt::Orientation KyDividerBar::getOrientation() const
{
    return m_orientation;
}

int KyDividerBar::getBarStyle() const
{
    return m_barStyle;
}

void KyDividerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPos = event->position().toPoint();
    m_dragging = true;
}

void KyDividerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const QPoint delta = event->position().toPoint() - m_pressPos;
    emit moved(m_orientation == Qt::Horizontal ? delta.y() : delta.x());
}

void KyDividerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (m_orientation == Qt::Vertical)
        option.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}
