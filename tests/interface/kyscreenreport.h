#pragma once

// What the program tests share to read the screen test plug-in's report and to wait on a program
// that runs beside them.
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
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

// One line of the live report: "<kind>:<name> x y w h <text>".
struct KyLiveItem
{
    QString name;
    QRect rect;
    QString text;
    bool found = false;
};

inline QList<KyLiveItem> kyLiveItems(const QString& report, const QString& kind)
{
    QList<KyLiveItem> items;
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (!line.startsWith(kind + QLatin1Char(':')))
            continue;
        const QStringList parts = line.mid(kind.size() + 1).split(QLatin1Char(' '));
        if (parts.size() != 6)
            continue;
        items.append({parts.at(0), QRect(parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt()),
                      parts.at(5), true});
    }
    return items;
}

// The first item of the kind whose name matches the pattern.
inline KyLiveItem kyLiveItem(const QString& report, const QString& kind, const QString& pattern)
{
    const QRegularExpression match(QRegularExpression::anchoredPattern(pattern));
    for (const KyLiveItem& item : kyLiveItems(report, kind)) {
        if (match.match(item.name).hasMatch())
            return item;
    }
    return {};
}

// The value after "<key> " on its line of the report.
inline QString kyLiveValue(const QString& report, const QString& key)
{
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(' ')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// The live report in the file once its "seq" is above the one given, which it then becomes; the
// last one read when none came in time.
inline QString newerLive(const QString& path, int& seq, int timeoutMs = 20000)
{
    QString text;
    waitUntil(
        [&]() {
            QFile file(path);
            text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            const int now = kyLiveValue(text, QStringLiteral("seq")).toInt();
            if (now <= seq)
                return false;
            seq = now;
            return true;
        },
        timeoutMs);
    return text;
}

} // namespace KyScreenReport
