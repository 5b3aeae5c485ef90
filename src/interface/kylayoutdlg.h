#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class KyLayoutPreviewWgt;
class QComboBox;

// Chooses one of the installed interface layouts, with its picture; applying restores it.
class KYCORE_EXPORT KyLayoutDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyLayoutDlg(QWidget* parent);
    ~KyLayoutDlg() override;

    QComboBox* getChooser() const;
    KyLayoutPreviewWgt* getPreview() const;

protected:
    void showEvent(QShowEvent* event) override;

protected slots:
    void apply() override;

private slots:
    void updateIcon(int which);

private:
    QComboBox* m_chooser;
    KyLayoutPreviewWgt* m_preview;
};
