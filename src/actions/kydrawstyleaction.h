#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Sets how the active viewport draws the scene; the other viewports keep their styles.
class KYCORE_EXPORT KyDrawStyleAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KyDrawStyleAction() override;

    QString getActionGroup() const override;

protected:
    // shadeStyle is a Ky3DViewport::ShadeStyle.
    KyDrawStyleAction(int shadeStyle, const QString& text, const QString& description);

protected slots:
    void executeAction() override;

private:
    int m_shadeStyle;
};
