#include "actions/kyhelplinks.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace {

// A site setting without its trailing slashes, so that page paths join it with one.
QString kySiteSetting(const char* key)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    QString site = settings ? settings->getStringValue(QLatin1String(key)).trimmed() : QString();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

void kyShow(const QString& address)
{
    if (kyApp && !address.isEmpty())
        kyApp->showURL(address);
}

} // namespace

QString KyHelpLinks::onlineHelpAddress()
{
    const QString site = kySiteSetting("DocumentationSite");
    return site.isEmpty() ? site : site + QStringLiteral("/studio/");
}

QString KyHelpLinks::webPageAddress(const QString& page)
{
    const QString site = kySiteSetting("WebSite");
    return site.isEmpty() ? site : site + page;
}

QString KyHelpLinks::linkOrLabel(const QString& address, const QString& label)
{
    return address.isEmpty() ? label : QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), label);
}

void KyHelpLinks::openOnlineHelp()
{
    kyShow(onlineHelpAddress());
}

void KyHelpLinks::openLocalOrOnline(const QString& file)
{
    if (!kyApp)
        return;
    const QString path = kyApp->getDocumentationPath() + file;
    if (QFileInfo(path).isFile())
        // Encoded, so that a folder with blanks or "#" in its name still makes one address.
        kyShow(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    else
        openOnlineHelp();
}

void KyHelpLinks::openWebPage(const QString& page)
{
    kyShow(webPageAddress(page));
}
