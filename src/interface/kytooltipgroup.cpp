#include "interface/kytooltipgroup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

KyToolTipGroup::KyToolTipGroup(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("KavStudioToolTipGroup"));
    // The status tip event stops at top-level windows such as floating pane groups, so the group
    // watches every widget of the application itself.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KyToolTipGroup::~KyToolTipGroup() = default;

void KyToolTipGroup::setDelay(bool delay)
{
    m_delay = delay;
}

bool KyToolTipGroup::delay() const
{
    return m_delay;
}

bool KyToolTipGroup::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::ToolTip)
        return false;
    if (!watched->isWidgetType())
        return false;
    const QString text = static_cast<QWidget*>(watched)->statusTip();
    if (text.isEmpty())
        return false;
    if (type == QEvent::Leave)
        emit removeTip();
    else if ((type == QEvent::Enter) != m_delay)
        emit showTip(text);
    return false;
}
