#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyRSSFeed;
class KyStaticBrowser;

// Shows one news feed in a static browser whose links open in the system's browser. A feed is
// downloaded once; only another source fetches again.
class KYCORE_EXPORT KyRSSClient : public QWidget
{
    Q_OBJECT
public:
    explicit KyRSSClient(QWidget* parent);
    ~KyRSSClient() override;

    KyRSSFeed* getFeed() const;
    KyStaticBrowser* getBrowser() const;

public slots:
    void setSource(const QString& name);

private slots:
    void updateFeed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
