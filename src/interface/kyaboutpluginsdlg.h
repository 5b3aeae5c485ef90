#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class KyStaticBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// "About Installed Plugins": every loaded plug-in, then every library that failed to load, and
// the details of the selected one below. The list is taken once, at construction.
class KYCORE_EXPORT KyAboutPluginsDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyAboutPluginsDlg(QWidget* parent);
    ~KyAboutPluginsDlg() override;

private slots:
    void updateDetails(QTreeWidgetItem* item);

private:
    QTreeWidget* m_list = nullptr;
    KyStaticBrowser* m_info = nullptr;
};
