/*
 * Connects one feed at a time to a browser: setSource() makes the feed, which fetches itself, and
 * its feedUpdated signal brings the finished HTML into the browser.
 */
#include "interface/kyrssclient.h"

#include "interface/kyrssfeed.h"
#include "interface/kystaticbrowser.h"

#include <QtWidgets/QVBoxLayout>

#include <new>

struct KyRSSClient::Private
{
    KyRSSFeed* feed = nullptr;
    KyStaticBrowser* browser = nullptr;
};

KyRSSClient::KyRSSClient(QWidget* parent)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->browser = new KyStaticBrowser(this, nullptr, true);
    layout->addWidget(d->browser);
}

KyRSSClient::~KyRSSClient() = default;

KyRSSFeed* KyRSSClient::getFeed() const
{
    return d->feed;
}

KyStaticBrowser* KyRSSClient::getBrowser() const
{
    return d->browser;
}

void KyRSSClient::setSource(const QString& name)
{
    if (d->feed && d->feed->getSource() == name)
        return;
    // The old feed's destructor drops a download still running, so a late answer cannot replace
    // the new source's text.
    delete d->feed;
    // The browser keeps showing the previous text until this feed reports.
    d->feed = new KyRSSFeed(this, name);
    connect(d->feed, &KyRSSFeed::feedUpdated, this, &KyRSSClient::updateFeed);
}

void KyRSSClient::updateFeed()
{
    if (d->feed)
        d->browser->setText(d->feed->getHtml(), QString());
}
