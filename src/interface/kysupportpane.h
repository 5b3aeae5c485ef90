#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

// A fixed page of links to the maker's support services. The links lead below the "WebSite"
// setting; while it is empty they open nothing.
class KYCORE_EXPORT KySupportPane : public KyPane
{
    Q_OBJECT
public:
    KySupportPane();
    ~KySupportPane() override;

public slots:
    void refresh() override;

private slots:
    void browseTo(const QString& url);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
