/*
 * Fills the columns of one tree row from a plug-in and keeps the pointer to it.
 */
#include "interface/kypluginitem.h"

#include "base/kyplugin.h"
#include "fileio/kyfileio.h"

#include <QtCore/QObject>

KyPluginItem::KyPluginItem(QTreeWidget* list, const KyPlugin* plugin)
    : QTreeWidgetItem(list, Type)
    , m_plugin(plugin)
{
    setText(0, QObject::tr("Loaded"));
    // A null plug-in leaves the second and third columns empty.
    if (plugin) {
        setText(1, KyFileIO::getShortFileName(plugin->getFilename()));
        setText(2, plugin->getName());
    }
}

KyPluginItem::~KyPluginItem() = default;

const KyPlugin* KyPluginItem::getPlugin() const
{
    return m_plugin;
}
