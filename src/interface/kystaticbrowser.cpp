#include "interface/kystaticbrowser.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>

#include <new>

struct KyStaticBrowser::Private
{
    QString text;
    QString context;
    bool autoFollowLinks = false;
};

KyStaticBrowser::KyStaticBrowser(QWidget* parent, const char* name, bool autoFollowLinks)
    : QTextBrowser(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->autoFollowLinks = autoFollowLinks;
    // The page is never left by a click: the link goes to linkClicked instead.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &KyStaticBrowser::followLink);
}

KyStaticBrowser::~KyStaticBrowser() = default;

QString KyStaticBrowser::getText() const
{
    return d->text;
}

QString KyStaticBrowser::getContext() const
{
    return d->context;
}

void KyStaticBrowser::setText(const QString& text, const QString& context)
{
    d->text = text;
    d->context = context;
    // A folder of this machine, so that its pages and pictures are found by relative name.
    const QDir folder(context);
    if (!context.isEmpty() && folder.isAbsolute())
        document()->setBaseUrl(QUrl::fromLocalFile(folder.absolutePath() + QLatin1Char('/')));
    else
        document()->setBaseUrl(QUrl());
    setHtml(text);
}

void KyStaticBrowser::setAutoFollowLinks(bool onOff)
{
    d->autoFollowLinks = onOff;
}

bool KyStaticBrowser::getAutoFollowLinks() const
{
    return d->autoFollowLinks;
}

void KyStaticBrowser::followLink(const QUrl& url)
{
    const QString link = url.toString();
    emit linkClicked(link);
    if (!d->autoFollowLinks || !kyApp)
        return;
    kyApp->showURL(link.startsWith(QLatin1Char('/')) ? d->context + link : link);
}
