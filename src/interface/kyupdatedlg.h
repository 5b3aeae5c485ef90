#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class KyStaticBrowser;
class QComboBox;

// Shows the update service's answer and lets the user choose how often the check runs
// ("AutoUpdate": the combo's index). The answer is shown as plain text: it comes from the
// network and is never taken as markup.
class KYCORE_EXPORT KyUpdateDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyUpdateDlg(QWidget* parent = nullptr);
    ~KyUpdateDlg() override;

public slots:
    void setText(const QString& text);
    QString getText() const;

protected slots:
    void apply() override;

private:
    KyStaticBrowser* m_browser = nullptr;
    QComboBox* m_frequency = nullptr;
    QString m_text;
};
