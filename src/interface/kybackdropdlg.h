#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyBackdrop;
class KyTexture;

// The backdrop's options: its image, rotation and flips. Every change reaches the backdrop at once, so
// the viewports show it while the dialog is open; Cancel puts back what the backdrop had when the
// dialog was made.
class KYCORE_EXPORT KyBackdropDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    KyBackdropDlg(QWidget* parent, KyBackdrop* backdrop);
    ~KyBackdropDlg() override;

protected slots:
    void reject() override;

private slots:
    void changeRotation(int index);
    void changeHFlip();
    void changeVFlip();
    void changeImage(const KyTexture* img);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
