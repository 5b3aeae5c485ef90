#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTextBrowser>

#include <memory>

// A read-only rich-text view that stays on the text it was given: a clicked link never changes
// the page. The link is announced by linkClicked and, with auto-follow on, opened in the
// system's browser (a link beginning with "/" after the context it was given with). Its web
// images come from the web cache: while they download it shows "Loading...". It can also fetch a
// whole page; links of a fetched page open only when they are web addresses.
class KYCORE_EXPORT KyStaticBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    KyStaticBrowser(QWidget* parent, const char* name, bool autoFollowLinks);
    ~KyStaticBrowser() override;

    QString getText() const;
    QString getContext() const;
    QString getSourceName() const;
    // Web images ("http://" names) from the web cache, the rest as the text browser finds them.
    QVariant loadResource(int type, const QUrl& name) override;

public slots:
    // Fetches a page: name is host (with an optional port) and path joined by "/", without
    // scheme. An empty host fetches nothing.
    void setSource(const QString& name);
    // Shows text; relative links and images resolve against the context, a local folder or a
    // host.
    void setText(const QString& text, const QString& context = QString());
    void setAutoFollowLinks(bool onOff);
    bool getAutoFollowLinks() const;

signals:
    // The link as written in the page.
    void linkClicked(const QString& link);
    // The web images of the text have all been downloaded.
    void loadingFinished();

protected:
    // The page never changes by navigation.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private slots:
    void followLink(const QUrl& link);

private:
    void render();
    void pageArrived();

    struct Private;
    std::unique_ptr<Private> d;
};
