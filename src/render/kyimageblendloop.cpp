/*
 * Splits a range of rows into contiguous bands and returns once all are done.
 */
#include "render/kyimageblendloop.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QThreadPool>

#include <vector>

void kyBlendRows(int y0, int y1, qsizetype pixels, const std::function<void(int, int)>& band)
{
    constexpr qsizetype minPixelsPerBand = qsizetype(1) << 17;
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    // With 8 threads, 1000 rows of 1000 pixels give min(16, 7, 1000) = 7 bands, starting with rows
    // 0 to 142 and 142 to 285; fewer than 262144 pixels stay in one band.
    const qsizetype bands = std::min<qsizetype>({qsizetype(threads) * 2, pixels / minPixelsPerBand, y1 - y0});
    if (bands < 2) {
        band(y0, y1);
        return;
    }
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(size_t(bands));
    for (qsizetype i = 0; i < bands; ++i)
        ranges.emplace_back(int(y0 + (y1 - y0) * i / bands), int(y0 + (y1 - y0) * (i + 1) / bands));
    QtConcurrent::blockingMap(ranges, [&band](const std::pair<int, int>& r) { band(r.first, r.second); });
}
