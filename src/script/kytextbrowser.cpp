/*
 * Wraps a QTextBrowser for scripts. The constructor passes the browser's signals on as the
 * wrapper's own, with addresses turned into strings, and the slots call the browser after testing
 * that it is there.
 */
#include "script/kytextbrowser.h"

#include "script/kyscriptnew.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QTextBrowser>

KyTextBrowser::KyTextBrowser(KyWidget* parent) : KyTextEdit(kyScriptNew<QTextBrowser>(widgetOf(parent)))
{
    QTextBrowser* b = browser();
    connect(b, &QTextBrowser::backwardAvailable, this, &KyTextBrowser::backwardAvailable);
    connect(b, &QTextBrowser::forwardAvailable, this, &KyTextBrowser::forwardAvailable);
    // With this as the context object, the connection ends when the wrapper is destroyed, so the
    // lambda never runs on a dead one.
    connect(b, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { emit sourceChanged(url.toString()); });
    connect(b, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& url) { emit highlighted(url.toString()); });
    // A link clicked names the link and, after its "#", the anchor in the document.
    connect(b, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A click on "guide.html#part2" emits linkClicked with the whole link, then anchorClicked
        // with "part2" and the whole link. Without a "#" the anchor name is empty.
        const QString link = url.toString();
        emit linkClicked(link);
        emit anchorClicked(url.fragment(), link);
    });
}

KyTextBrowser::~KyTextBrowser() = default;

QTextBrowser* KyTextBrowser::browser() const
{
    return static_cast<QTextBrowser*>(textEdit());
}

QString KyTextBrowser::getSource() const
{
    QTextBrowser* b = browser();
    return b ? b->source().toString() : QString();
}

void KyTextBrowser::setSource(const QString& source)
{
    // The file has to exist at the time of the call to be taken as a file name; a folder or a
    // missing file is parsed as an address.
    QTextBrowser* b = browser();
    if (!b)
        return;
    // Scripts name documents by their file names as well as by address.
    b->setSource(QFileInfo(source).isFile() ? QUrl::fromLocalFile(source) : QUrl(source));
}

void KyTextBrowser::backward()
{
    if (QTextBrowser* b = browser())
        b->backward();
}

void KyTextBrowser::forward()
{
    if (QTextBrowser* b = browser())
        b->forward();
}

void KyTextBrowser::home()
{
    if (QTextBrowser* b = browser())
        b->home();
}

void KyTextBrowser::reload()
{
    if (QTextBrowser* b = browser())
        b->reload();
}
