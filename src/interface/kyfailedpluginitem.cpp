/*
 * Fills a tree row with the short file name and keeps the full path and the reason for later
 * queries.
 */
#include "interface/kyfailedpluginitem.h"

#include "fileio/kyfileio.h"

#include <QtCore/QObject>

// Passing Type to the base lets type() tell this row from plain ones.
KyFailedPluginItem::KyFailedPluginItem(QTreeWidget* list, const QString& fileName, const QString& reason)
    : QTreeWidgetItem(list, Type)
    , m_fileName(fileName)
    , m_reason(reason)
{
    setText(0, QObject::tr("Failed"));
    setText(1, KyFileIO::getShortFileName(fileName));
}

KyFailedPluginItem::~KyFailedPluginItem() = default;

QString KyFailedPluginItem::getFileName() const
{
    return m_fileName;
}

QString KyFailedPluginItem::getReason() const
{
    return m_reason;
}
