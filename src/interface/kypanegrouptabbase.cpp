/*
 * Paints the frame of a tab bar's base through the current style, with the whole widget as the
 * bar's area and an empty rectangle for the selected tab.
 */
#include "interface/kypanegrouptabbase.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

KyPaneGroupTabBase::KyPaneGroupTabBase(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
}

void KyPaneGroupTabBase::paintEvent(QPaintEvent*)
{
    QStyleOptionTabBarBase option;
    option.initFrom(this);
    option.state = QStyle::State_None;
    option.rect = rect();
    option.tabBarRect = rect();
    option.selectedTabRect = QRect();
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameTabBarBase, &option, &painter, this);
}
