#include "kyxdotool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <functional>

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

QRect kyWindowGeometry(quintptr window)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    const QString out = QString::fromLatin1(process.readAllStandardOutput());
    auto value = [&](const char* key) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                               QRegularExpression::MultilineOption)
                .match(out);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    const int width = value("WIDTH");
    const int height = value("HEIGHT");
    if (width < 0 || height < 0)
        return {};
    return QRect(value("X"), value("Y"), width, height);
}

bool kyMoveTo(QPoint global)
{
    return kyXdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

bool kyClickAt(QPoint global)
{
    return kyXdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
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

namespace {

// Runs this process's events for the time, or until done says so.
bool kyXdotoolWait(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

bool kyDragWithPointer(QPoint from, QPoint to)
{
    const QString script = QStringLiteral("mousemove %1 %2 sleep 0.2 mousedown 1 sleep 0.3 mousemove %3 %4 sleep 0.3 "
                                          "mousemove %5 %6 sleep 0.3 mousemove %7 %8 sleep 0.4 mouseup 1")
                               .arg(from.x()).arg(from.y())
                               .arg((from.x() + to.x()) / 2).arg((from.y() + to.y()) / 2)
                               .arg(to.x() + 3).arg(to.y() + 3)
                               .arg(to.x()).arg(to.y());
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), script.split(QLatin1Char(' ')));
    if (!xdotool.waitForStarted(5000))
        return false;
    const bool ended = kyXdotoolWait([&]() { return xdotool.state() == QProcess::NotRunning; }, 20000);
    // Let the last events of the drag arrive.
    kyXdotoolWait([]() { return false; }, 300);
    return ended && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}
