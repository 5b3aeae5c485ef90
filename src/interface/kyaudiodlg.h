#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

// The dialog of the scene's audio clip, run modally.
class KYCORE_EXPORT KyAudioDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyAudioDlg(QWidget* parent = nullptr);
    ~KyAudioDlg() override;
};
