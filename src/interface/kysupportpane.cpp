/*
 * Fills a pane with a browser that shows a built-in page, and passes its links on to the web page
 * opener. A click arrives as the browser's anchorClicked signal, becomes a string and goes through
 * browseTo, which decides whether it is opened at all.
 */
#include "interface/kysupportpane.h"

#include "actions/kyhelplinks.h"
#include "interface/kysupportbrowser.h"

#include <QtCore/QUrl>
#include <QtGui/QResizeEvent>

#include <new>

namespace {

// The links name their page below the web site; "/" is the site itself.
const char kySupportPage[] =
    "<html><body style=\"font-family: Arial, Helvetica, sans-serif\">"
    "<p><b><a href=\"/cgi-bin/ttcgi.exe?command=SoloSubmitScreen&amp;databaseid=2\">KAV Bug Database</a></b>"
    " - Report software bugs.</p>"
    "<p><b><a href=\"/\">KAV Web</a></b> - The home of KAV on the web.</p>"
    "<p><b><a href=\"/support/\">KAV FAQ</a></b> - Frequently Asked Questions.<br>"
    "<b><a href=\"/redirects/studio_tutorial.php\">KAV Tutorials</a></b> - For when you need a little help.<br>"
    "<b><a href=\"/redirects/forum.php\">KAV Forums</a></b> - Interact with the online community.<br>"
    "<b><a href=\"/galleries/\">KAV Galleries</a></b> - Artwork showcasing KAV content.</p>"
    "</body></html>";

} // namespace

struct KySupportPane::Private
{
    // Not owned here: the pane is the browser's Qt parent and deletes it.
    KySupportBrowser* browser = nullptr;
};

KySupportPane::KySupportPane()
    : KyPane(tr("Support"))
    , d(new (std::nothrow) Private)
{
    // The nothrow form of new gives null on failure, which this turns into a string exception.
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->browser = new KySupportBrowser(this);
    // Must come before setHtml, since a default style sheet applies only to HTML set after it.
    d->browser->document()->setDefaultStyleSheet(QStringLiteral("a { text-decoration: underline; }"));
    d->browser->setReadOnly(true);
    d->browser->setHtml(QString::fromLatin1(kySupportPage));
    connect(d->browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { browseTo(url.toString()); });
    setMinimumSize(160, 80);
}

KySupportPane::~KySupportPane() = default;

void KySupportPane::refresh()
{
}

void KySupportPane::browseTo(const QString& url)
{
    // Drops a link that does not start at the site's root, such as one with a full scheme and
    // host.
    if (!url.startsWith(QLatin1Char('/')))
        return;
    // The bare "/" is passed on as an empty string; a longer path such as "/support/" goes through
    // unchanged.
    KyHelpLinks::openWebPage(url == QLatin1String("/") ? QString() : url);
}

void KySupportPane::resizeEvent(QResizeEvent* event)
{
    KyPane::resizeEvent(event);
    // Leaves a 2 pixel border on each side: the minimum pane of 160 by 80 gives a browser of 156
    // by 76.
    d->browser->setGeometry(2, 2, width() - 4, height() - 4);
}
