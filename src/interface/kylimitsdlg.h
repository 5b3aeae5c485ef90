#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

#include <memory>

// Asks whether the limits of the current item are to be switched off so that a pose applies as it
// was made; the answer can be remembered.
class KYCORE_EXPORT KyLimitsDlg : public QDialog
{
    Q_OBJECT
public:
    KyLimitsDlg();
    ~KyLimitsDlg() override;

    bool getTurnOffLimits() const;
    bool getRemember() const;

public slots:
    void accept() override;
    void reject() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
