#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class QTabWidget;

// The preferences dialog: one tab per option page.
class KYCORE_EXPORT KyPrefsDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyPrefsDlg(QWidget* parent = nullptr);
    ~KyPrefsDlg() override;

    QTabWidget* getPages() const;

private:
    QTabWidget* m_pages;
};
