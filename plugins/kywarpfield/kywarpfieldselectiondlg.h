#pragma once

#include "interface/kybasicdialog.h"

#include <QtCore/QStringList>

class QListWidget;

// "Warpfielder Selection": offers the caller's strings; on acceptance every entry whose row was not
// chosen is emptied, so the caller takes the non-empty entries as chosen.
class KyWarpFieldSelectionDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    KyWarpFieldSelectionDlg(QWidget* parent, QStringList* list, const QString& label, bool multiSelect);
    ~KyWarpFieldSelectionDlg() override;

protected slots:
    void apply() override;

private:
    QStringList* m_list;
    QListWidget* m_targets;
};
