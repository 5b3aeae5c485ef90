/*
 * Fills a folder with empty .kav files and a PNG of the same base name beside each, and aborts the
 * program when one cannot be written, so no benchmark runs on a partial folder.
 */
#pragma once

// The library benchmarks' folder of scene files, each with its 91 x 91 thumbnail beside it.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cstdlib>

constexpr int kyBenchThumbSide = 91;

inline void kyBenchMakeSceneFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QImage thumb(kyBenchThumbSide, kyBenchThumbSide, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        const QString base = folder + QStringLiteral("/scene%1").arg(i, 4, 10, QLatin1Char('0'));
        QFile file(base + QStringLiteral(".kav"));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        // Hues repeat after 360 files: scene0361 gets hue 1 again.
        thumb.fill(QColor::fromHsv(i % 360, 200, 200));
        if (!thumb.save(base + QStringLiteral(".png")))
            std::abort();
    }
}
