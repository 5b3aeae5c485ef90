/*
 * Carries a folder path, fixed when it is built, through the Qt event queue.
 */
#include "content/kysetcontentfolderevent.h"

KySetContentFolderEvent::KySetContentFolderEvent(const QString& folder)
    : QEvent(QEvent::Type(Type))
    , m_folder(folder)
{
}

KySetContentFolderEvent::~KySetContentFolderEvent() = default;

QString KySetContentFolderEvent::getFolder() const
{
    return m_folder;
}
