#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// Where the help commands send the user. Both addresses are settings, empty by default: while
// one is empty the commands that need it open nothing, so the maker's services are never
// reached unless the user names them.
class KYCORE_EXPORT KyHelpLinks
{
public:
    // The "DocumentationSite" setting followed by "/studio/"; empty while the setting is.
    static QString onlineHelpAddress();
    // The "WebSite" setting followed by page; empty while the setting is.
    static QString webPageAddress(const QString& page);
    // A link to address labelled label, or the bare label while the address is empty, so that
    // nothing in a description leads nowhere.
    static QString linkOrLabel(const QString& address, const QString& label);

    static void openOnlineHelp();
    // The documentation folder's file (a name beginning with "/") when it exists, else the
    // online documentation.
    static void openLocalOrOnline(const QString& file);
    static void openWebPage(const QString& page);
};
