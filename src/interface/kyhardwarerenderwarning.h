#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class QCheckBox;

// Warns before an OpenGL render that covering the viewport spoils the picture; the box turns the
// warning off ("ShowHardWarning").
class KYCORE_EXPORT KyHardwareRenderWarning : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyHardwareRenderWarning(QWidget* parent = nullptr);
    ~KyHardwareRenderWarning() override;

public slots:
    void apply() override;

private:
    QCheckBox* m_dontShow = nullptr;
};
