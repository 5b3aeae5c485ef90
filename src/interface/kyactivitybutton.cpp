#include "interface/kyactivitybutton.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <new>

namespace {

// The action's text as a button shows it: the menu's mnemonic marks and ellipsis left out.
QString kyActivityButtonText(const QAction* action)
{
    QString text = action->iconText();
    text.remove(QStringLiteral("..."));
    return text.trimmed();
}

} // namespace

struct KyActivityButton::Private
{
    QPointer<QAction> action;
};

KyActivityButton::KyActivityButton(QWidget* parent)
    : QPushButton(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    // The style draws the button hovered, so entering and leaving repaint it.
    setAttribute(Qt::WA_Hover);
    connect(this, &QPushButton::clicked, this, &KyActivityButton::activate);
}

KyActivityButton::~KyActivityButton() = default;

void KyActivityButton::setAction(QAction* action)
{
    if (action == d->action)
        return;
    if (d->action)
        disconnect(d->action, nullptr, this, nullptr);
    d->action = action;
    if (action) {
        if (kyApp && kyApp->getHelpMgr())
            kyApp->getHelpMgr()->setOnlineHelp(this, QString(), action->toolTip(), action->whatsThis(),
                                               action->statusTip());
        connect(action, &QAction::enabledChanged, this, qOverload<>(&QWidget::update));
        if (action->isCheckable())
            connect(action, &QAction::toggled, this, qOverload<>(&QWidget::update));
    } else {
        // A divider carries no tips of the action it showed before.
        setToolTip(QString());
        setStatusTip(QString());
    }
    update();
}

QAction* KyActivityButton::getAction() const
{
    return d->action;
}

int KyActivityButton::widthFor(int square) const
{
    QAction* action = d->action;
    if (!action || !action->icon().isNull())
        return square;
    return std::max(square, fontMetrics().horizontalAdvance(kyActivityButtonText(action)) + square / 2);
}

void KyActivityButton::activate()
{
    QAction* action = d->action;
    if (!action)
        return;
    // Triggering toggles a toggle action and also reaches the actions that act on the trigger,
    // as a menu entry or toolbar button of the same action does.
    action->trigger();
    update();
}

void KyActivityButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect();
    QAction* action = d->action;
    if (!action) {
        option.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ActivityToolDiv), &option, &painter, this);
        return;
    }
    QStyle::State state = QStyle::State_None;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State iconState = QIcon::Off;
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        state |= QStyle::State_MouseOver;
        mode = QIcon::Active;
    }
    if (action->isEnabled())
        state |= QStyle::State_Enabled;
    else
        mode = QIcon::Disabled;
    if (action->isCheckable() && action->isChecked()) {
        state |= QStyle::State_On;
        iconState = QIcon::On;
    }
    option.state = state;
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ActivityToolBtn), &option, &painter, this);
    const QIcon icon = action->icon();
    if (icon.isNull()) {
        // Without an icon the button would be a blank square that nobody can tell apart.
        painter.setPen(option.palette.buttonText().color());
        painter.drawText(rect(), Qt::AlignCenter, kyActivityButtonText(action));
        return;
    }
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QPixmap pixmap = icon.pixmap(QSize(extent, extent), devicePixelRatio(), mode, iconState);
    const QSize size = pixmap.deviceIndependentSize().toSize();
    painter.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, pixmap);
}

void KyActivityButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange && d->action) {
        const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        setIcon(QIcon(d->action->icon().pixmap(QSize(extent, extent), QIcon::Normal, QIcon::Off)));
    }
    QPushButton::changeEvent(event);
}
