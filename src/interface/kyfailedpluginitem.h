#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtWidgets/QTreeWidgetItem>

// The row of a library that failed to load: "Failed", its bare file name and no name.
class KYCORE_EXPORT KyFailedPluginItem : public QTreeWidgetItem
{
public:
    enum { Type = 4097 };

    KyFailedPluginItem(QTreeWidget* list, const QString& fileName, const QString& reason);
    ~KyFailedPluginItem() override;

    // As the loader recorded them: the full path and its reason.
    QString getFileName() const;
    QString getReason() const;

private:
    QString m_fileName;
    QString m_reason;
};
