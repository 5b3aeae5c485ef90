#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <memory>

// Serves the web images of a rich-text view from the web cache. A name not yet cached queues a
// download, one at a time in request order, and loadingFinished tells the view to render again
// once the queue is empty.
class KYCORE_EXPORT KyMimeSourceFactory : public QObject
{
    Q_OBJECT
public:
    KyMimeSourceFactory();
    ~KyMimeSourceFactory() override;

    // The bytes of the cached copy of an "http://" name; null when there is none yet (a download
    // is queued) or when the name is not a web address.
    QVariant data(const QString& name);
    bool isLoading() const;

signals:
    void loadingFinished();

private:
    void loadItem(const QString& address);
    void loadedItem(const QString& address);
    void startFirst();

    struct Private;
    std::unique_ptr<Private> d;
};
