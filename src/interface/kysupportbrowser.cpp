/*
 * Blocks navigation twice: links are not opened, and source changes do nothing.
 */
#include "interface/kysupportbrowser.h"

KySupportBrowser::KySupportBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
}

void KySupportBrowser::doSetSource(const QUrl&, QTextDocument::ResourceType)
{
}
