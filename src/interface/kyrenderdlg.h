#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

// The render settings dialog. Its tabs come with the render settings; accepting it, through its
// Render button, asks for a render.
class KYCORE_EXPORT KyRenderDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyRenderDlg(QWidget* parent = nullptr);
    ~KyRenderDlg() override;
};
