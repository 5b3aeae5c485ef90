#include "actions/kyaction.h"

#include <QtGui/QKeySequence>

KyAction::KyAction(QObject* parent)
    : KyAction(QString(), QString(), parent)
{
}

KyAction::KyAction(const QString& menuText, const QString& description, QObject* parent)
    : QAction(menuText, parent)
{
    setStatusTip(description);
    setToolTip(description);
    connect(this, &QAction::triggered, this, &KyAction::executeAction);
}

KyAction::~KyAction() = default;

QString KyAction::getDescription() const
{
    return statusTip();
}

void KyAction::executeAction()
{
}

void KyAction::setCaptionToolTip(const QString& caption)
{
    QString tip = getDescription();
    if (!caption.isNull())
        tip += QLatin1Char(' ') + caption;
    if (!shortcut().isEmpty())
        tip += QStringLiteral(" (%1)").arg(shortcut().toString(QKeySequence::NativeText));
    setToolTip(tip);
}
