#pragma once

// What the program tests share to read the screen test plug-in's report and to wait on a program
// that runs beside them.
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <functional>

namespace KyScreenReport {

// Polls until done says so; false when the time ran out first.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// "name x y w h" lines of the plug-in's report.
inline QHash<QString, QRect> readRects(const QString& text)
{
    QHash<QString, QRect> rects;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 5)
            rects.insert(parts.at(0), QRect(parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt()));
    }
    return rects;
}

} // namespace KyScreenReport
