#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

class QTextBrowser;

// The HTML help of the documentation folder: a navigation page on the left, the current page on
// the right with back, forward and the pages visited, and the target of the link under the
// pointer below. Links that are no local file open in the system's browser.
class KYCORE_EXPORT KyHelpPane : public KyPane
{
    Q_OBJECT
public:
    KyHelpPane();
    ~KyHelpPane() override;

public slots:
    // The help manager's collection of that name; nothing without a home page.
    void openCollection(const QString& collection);
    // Shows the pane with the page; nothing without a main window.
    void openFile(const QString& url);

private slots:
    void followLink(const QString& link);

private:
    // from: the browser whose page holds the link; it scrolls to the link's anchor.
    void follow(QTextBrowser* from, const QString& link);
    void setNavPage(const QString& path);
    void setMainPage(const QString& path);

    struct Private;
    std::unique_ptr<Private> d;
};
