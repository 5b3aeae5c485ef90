/*
 * Keeps a folder's path, label and icon for a menu entry and, when run, asks the pane to show that
 * folder unless it is already there.
 */
#include "content/kylibraryfavorite.h"

#include "content/kycontentfolder.h"
#include "content/kylibrarypane.h"

KyLibraryFavorite::KyLibraryFavorite(KyLibraryPane* pane, const QString& path, const QString& label, const QPixmap& icon)
    : m_pane(pane)
    , m_path(path)
    , m_label(label)
    , m_icon(icon)
{
}

KyLibraryFavorite::KyLibraryFavorite(KyLibraryPane* pane, const QString& path, const QString& label)
    : KyLibraryFavorite(pane, path, label, QPixmap())
{
}

KyLibraryFavorite::~KyLibraryFavorite() = default;

QString KyLibraryFavorite::getPath() const
{
    return m_path;
}

QString KyLibraryFavorite::getLabel() const
{
    return m_label;
}

QPixmap KyLibraryFavorite::getIcon() const
{
    return m_icon;
}

void KyLibraryFavorite::exec()
{
    if (!m_pane)
        return;
    // Paths are compared as exact text, so another spelling of the same folder is set again.
    const KyContentFolder* current = m_pane->getCurrentFolder();
    if (!current || current->getFullPath() != m_path)
        m_pane->setCurrentFolder(m_path);
}
