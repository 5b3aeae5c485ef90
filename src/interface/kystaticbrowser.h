#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTextBrowser>

#include <memory>

// A read-only rich-text view that stays on the text it was given: a clicked link never changes
// the page. The link is announced by linkClicked and, with auto-follow on, opened in the
// system's browser (a link beginning with "/" after the context it was given with).
class KYCORE_EXPORT KyStaticBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    KyStaticBrowser(QWidget* parent, const char* name, bool autoFollowLinks);
    ~KyStaticBrowser() override;

    QString getText() const;
    QString getContext() const;

public slots:
    // Shows text; relative links and images resolve against the context, a local folder or a
    // host.
    void setText(const QString& text, const QString& context = QString());
    void setAutoFollowLinks(bool onOff);
    bool getAutoFollowLinks() const;

signals:
    // The link as written in the page.
    void linkClicked(const QString& link);

private slots:
    void followLink(const QUrl& link);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
