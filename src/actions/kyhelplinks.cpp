/*
 * Turns two site settings and the documentation folder into addresses and has the application show
 * them. The settings are read at each call and nothing is cached here. Local help prefers an
 * installed file and falls back on the online site; when an address is missing, the user gets a
 * message that names the setting to fill in.
 */
#include "actions/kyhelplinks.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace {

// A site setting without its trailing slashes, so that page paths join it with one.
QString kySiteSetting(const char* key)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // Without an application or a settings manager the site counts as not set. A value of "site//"
    // becomes "site", from which onlineHelpAddress makes "site/studio/"; a value of slashes alone
    // ends up empty.
    QString site = settings ? settings->getStringValue(QLatin1String(key)).trimmed() : QString();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

void kyShow(const QString& address)
{
    // An empty address is dropped here, so callers can report it as missing and still call this
    // without a second test.
    if (kyApp && !address.isEmpty())
        kyApp->showURL(address);
}

// A command with nowhere to go says so, and names the setting that would give it a place; a
// command that silently does nothing looks broken.
void kyTellMissing(const QString& text)
{
    if (!kyApp)
        return;
    kyApp->log(text);
    KyMessageService::information(kyApp->getInterface(), QCoreApplication::translate("KyHelpLinks", "KAV Studio Help"), text);
}

QString kyOnlineHelpMissing()
{
    return QCoreApplication::translate(
        "KyHelpLinks", "No online documentation is set: the setting \"DocumentationSite\" names the site it is read from.");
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
    // The two are joined without a separator, and the site has lost its trailing slashes, so page
    // must bring its own leading one.
    return site.isEmpty() ? site : site + page;
}

QString KyHelpLinks::linkOrLabel(const QString& address, const QString& label)
{
    // Both places are filled in one pass, so a "%2F" inside the address is not taken for the
    // label's place. Only the address is escaped; the label goes in as HTML.
    return address.isEmpty() ? label : QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), label);
}

void KyHelpLinks::openOnlineHelp()
{
    const QString address = onlineHelpAddress();
    if (address.isEmpty())
        kyTellMissing(kyOnlineHelpMissing());
    kyShow(address);
}

void KyHelpLinks::openLocalOrOnline(const QString& file)
{
    if (!kyApp)
        return;
    const QString path = kyApp->getDocumentationPath() + file;
    // A folder of that name does not count as installed help.
    if (QFileInfo(path).isFile())
        // Encoded, so that a folder with blanks or "#" in its name still makes one address.
        kyShow(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    else if (onlineHelpAddress().isEmpty())
        kyTellMissing(QCoreApplication::translate("KyHelpLinks", "No help is installed: the documentation folder %1 holds no "
                                                                 "\"%2\", and no online documentation is set (the setting "
                                                                 "\"DocumentationSite\" names the site it is read from).")
                          .arg(QDir::toNativeSeparators(kyApp->getDocumentationPath()), file.mid(1)));
    else
        openOnlineHelp();
}

void KyHelpLinks::openWebPage(const QString& page)
{
    const QString address = webPageAddress(page);
    if (address.isEmpty())
        kyTellMissing(QCoreApplication::translate("KyHelpLinks",
                                                  "No web site is set: the setting \"WebSite\" names the site this page is on."));
    kyShow(address);
}
