#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class QNetworkRequest;
class QUrl;

// One download of one web address into the web cache. Only a successful answer is stored, and
// only up to the cache's size limit; an address that gave no file is remembered by the cache so
// that it is not asked for again.
class KYCORE_EXPORT KyHttpSource : public QObject
{
    Q_OBJECT
public:
    // Downloads that take longer than this end as failed.
    static constexpr int transferTimeoutMs = 30000;

    // address: host (with an optional port) and path joined by "/", without "http://".
    explicit KyHttpSource(const QString& address);
    ~KyHttpSource() override;

    // A GET of a web address as every download of web content makes it: bounded in time, and
    // redirects are answers of their own rather than followed.
    static QNetworkRequest webRequest(const QUrl& url);

    void start();
    QString getAddress() const;
    QString getCacheFile() const;
    int getStatusCode() const;

signals:
    // The download has ended, with or without a cache file.
    void finished(const QString& address);

private:
    void ended();

    struct Private;
    std::unique_ptr<Private> d;
};
