#include "kyxdotool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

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

bool kyClickApart(QPoint global)
{
    static QPoint last;
    static QElapsedTimer since;
    const int near = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (since.isValid() && std::abs(global.x() - last.x()) <= near && std::abs(global.y() - last.y()) <= near) {
        const qint64 rest = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100 - since.elapsed();
        if (rest > 0)
            kyXdotoolWait([]() { return false; }, int(rest));
    }
    const bool clicked = kyClickAt(global);
    last = global;
    since.start();
    return clicked;
}

bool kyPointerOnto(QWidget* widget, QPoint global)
{
    // Off the widget first, so that a pointer it had before is not taken for this one.
    const QRect on(widget->mapToGlobal(QPoint()), widget->size());
    const QPoint off = on.left() >= 20 && on.top() >= 20 ? on.topLeft() - QPoint(20, 20) : on.bottomRight() + QPoint(20, 20);
    if (!kyMoveTo(off) || !kyXdotoolWait([widget]() { return !widget->underMouse(); }, 10000))
        return false;
    return kyMoveTo(global) && kyXdotoolWait([widget]() { return widget->underMouse(); }, 10000);
}

namespace {

// The pointer's events that reach this process's windows, counted from the thread that holds
// them and read from the one that sends them.
class KyPointerSeen : public QObject
{
public:
    KyPointerSeen() { QCoreApplication::instance()->installEventFilter(this); }
    std::atomic<int> moves{0};
    std::atomic<int> presses{0};
    std::atomic<int> drags{0};
    std::atomic<int> ends{0};
    std::atomic<int> leaves{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            ++moves;
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            ++drags;
            ++moves;
            break;
        case QEvent::MouseButtonPress:
            ++presses;
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Drop:
            ++ends;
            break;
        case QEvent::DragLeave:
            ++leaves;
            break;
        default:
            break;
        }
        return false;
    }
};

// Waits in the sending thread until the count has gone past before; false when it did not in time.
bool kyCountPassed(const std::atomic<int>& count, int before, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (count.load() <= before) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

bool kyDragWithPointer(QPoint from, QPoint to)
{
    // Each step goes once this process has had the event of the one before, sent from a thread
    // of its own, since a drag that begins here runs its own loop until it is let go. A drag
    // that begins in another program shows here only once it comes over this one's windows.
    KyPointerSeen seen;
    // Only a point over this process's windows makes an event here.
    const auto ours = [](QPoint at) { return QApplication::topLevelAt(at) != nullptr; };
    const bool here = ours(from);
    const QPoint mid((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    const QList<QPoint> path = here ? QList<QPoint>{mid, to + QPoint(3, 3), to} : QList<QPoint>{to + QPoint(3, 3), to};
    QList<bool> shows;
    for (const QPoint& at : path)
        shows << ours(at);
    const int pressesBefore = seen.presses;
    const int endsBefore = seen.ends;
    const int leavesBefore = seen.leaves;
    std::atomic<bool> done{false};
    std::atomic<bool> sent{true};
    std::thread steps([&]() {
        // A move is waited for only while no button is held, since a drag may put the pointer back.
        bool held = false;
        const auto move = [&](QPoint at) {
            return held ? kyXdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
                        : kyXdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
        };
        // The waits are for the pace only: a step whose event does not come goes on when the
        // time is up, as a hand would.
        const auto moveSeen = [&](QPoint at, int ms) {
            const int before = seen.moves;
            return move(at) && kyCountPassed(seen.moves, before, ms);
        };
        bool ok = true;
        if (here) {
            // A move to where the pointer is already makes no event.
            if (kyPointerLocation() != from) {
                const int before = seen.moves;
                ok = move(from);
                kyCountPassed(seen.moves, before, 2000);
            }
            const int before = seen.presses;
            ok = kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) && ok;
            held = true;
            kyCountPassed(seen.presses, before, 5000);
        } else {
            // The other program's drag runs once it has taken the press: until then a move
            // reaches it alone, so the first one over this program's windows is made again, a
            // pixel on, until the drag comes in.
            ok = move(from) && kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
            held = true;
            for (int tries = 0; ok && tries < 20 && !moveSeen(to + QPoint(tries % 2, 0), 500); ++tries) {
            }
        }
        for (qsizetype i = 0; i < path.size(); ++i) {
            const int before = seen.moves;
            ok = move(path.at(i)) && ok;
            if (shows.at(i))
                kyCountPassed(seen.moves, before, 5000);
        }
        sent = kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && ok;
        done = true;
    });
    // Over once the let-go has reached this process: the release or the drop, or, for a drag
    // that ran its own loop here, that loop's end (this loop turns again only after it); for
    // another program's drag, its drop or its leaving.
    const bool ended = kyXdotoolWait(
        [&]() {
            if (!done)
                return false;
            if (seen.ends > endsBefore)
                return true;
            if (here && seen.presses > pressesBefore)
                return seen.drags > 0;
            return seen.leaves > leavesBefore;
        },
        20000);
    steps.join();
    QCoreApplication::processEvents();
    return ended && sent;
}
