#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidgetItem>

class KyPlugin;

// A loaded plug-in's row of the installed plug-ins list: "Loaded", its bare file name, its name.
class KYCORE_EXPORT KyPluginItem : public QTreeWidgetItem
{
public:
    enum { Type = 4096 };

    KyPluginItem(QTreeWidget* list, const KyPlugin* plugin);
    ~KyPluginItem() override;

    // Plug-in descriptions live until the process ends.
    const KyPlugin* getPlugin() const;

private:
    const KyPlugin* m_plugin;
};
