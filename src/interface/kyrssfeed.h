#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class KyRSSItem;

// One news feed: downloaded once when it is made, then read as RSS (items inside "channel") or
// RDF (items beside it).
class KYCORE_EXPORT KyRSSFeed : public QObject
{
    Q_OBJECT
public:
    // source: host (with an optional port) and path joined by "/", without scheme; an empty host
    // downloads nothing.
    KyRSSFeed(QObject* parent, const QString& source);
    ~KyRSSFeed() override;

    // Reads a feed document, replacing the items; what a malformed document holds before its
    // fault still counts.
    void parseXML(const QByteArray& bytes);
    QList<KyRSSItem> getItems() const;
    QString getTitle() const;
    QString getLink() const;
    QString getDescription() const;

public slots:
    QString getSource() const;
    QString getHtml() const;

signals:
    void feedUpdated();

private:
    void finished();

    struct Private;
    std::unique_ptr<Private> d;
};
