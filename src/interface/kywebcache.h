#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>

// The folder "cache" under the resources folder: one file per downloaded web address and the
// binary index "listing.map" (a 32-bit little-endian count, then per entry its identifier, the
// address and its last-modified text, each text ended by a zero byte). The index only grows; the
// newest entry of an address is the one that counts.
class KYCORE_EXPORT KyWebCache
{
public:
    // Downloads larger than this are not kept.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    // The cache folder, made when missing.
    static QString getCacheFolder();
    // Adds an index entry and returns the file to store the body in; empty when the index cannot
    // be written or the address holds a zero byte. A last-modified text is kept up to its first
    // zero byte.
    static QString addEntry(const QString& address, const QString& contentType, const QString& lastModified);
    // The cached file of address and its last-modified text; empty when there is none.
    static QString findCachedFile(const QString& address, QString* lastModified = nullptr);
    static QString findCachedFileIn(const QString& folder, const QString& address, QString* lastModified = nullptr);

    // The identifier of the newest entry of address in the index bytes, 0 when it has none. Reads
    // only as far as the bytes go.
    static std::uint32_t findEntry(QByteArrayView index, const QByteArray& address, QByteArray* lastModified = nullptr);
    // The extension of the cache file for a content type ("image/png" gives "png").
    static QString extensionFor(const QString& contentType);

    // Addresses whose download gave no file are not asked for again while the program runs.
    static void markFailed(const QString& address);
    static bool hasFailed(const QString& address);
    static void clearFailed();
};
