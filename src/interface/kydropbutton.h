#pragma once

#include "base/kycoreexport.h"
#include "interface/kystyledbutton.h"

// A styled button drawn with a drop-down arrow at its right end: pressing it opens a list its
// owner fills. It takes the keyboard focus by tab and click, and keeps its height.
class KYCORE_EXPORT KyDropButton : public KyStyledButton
{
    Q_OBJECT
public:
    KyDropButton(QWidget* parent, const QString& name);
    ~KyDropButton() override;

protected:
    void drawButtonLabel(QPainter* painter) override;
};
