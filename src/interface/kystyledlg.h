#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class KyStylePreviewWgt;
class QComboBox;

// Chooses one of the installed interface styles, with its picture; applying switches to it and
// puts its interface colours back to their defaults.
class KYCORE_EXPORT KyStyleDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyStyleDlg(QWidget* parent);
    ~KyStyleDlg() override;

    QComboBox* getChooser() const;
    KyStylePreviewWgt* getPreview() const;

protected:
    void showEvent(QShowEvent* event) override;

protected slots:
    void apply() override;

private slots:
    void updateIcon(int which);
    void updateIcon(const QString& stylePath);

private:
    QComboBox* m_chooser;
    KyStylePreviewWgt* m_preview;
};
