#include "kyxdotool.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

bool kyXdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

QPoint kyPointerLocation()
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
    if (!process.waitForFinished(10000))
        return QPoint(-1, -1);
    const QString out = QString::fromLatin1(process.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("x:(-?\\d+) y:(-?\\d+)")).match(out);
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
}

bool kyMoveTo(QPoint global)
{
    return kyXdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

KyMoveWatch::KyMoveWatch(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool KyMoveWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    return false;
}
