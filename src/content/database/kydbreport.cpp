/*
 * Hands a failure text to the application object, if one exists.
 */
#include "content/database/kydbreport.h"

#include "base/kyapp.h"

#include <QtCore/QString>

void kyDbReport(const QString& text)
{
    if (!kyApp)
        return;
    kyApp->statusLine(text, true);
    kyApp->debug(text);
}
