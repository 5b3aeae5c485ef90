#pragma once

#include "base/kycoreexport.h"
#include "interface/kystyledbutton.h"

// A styled button drawn with a drop-down mark: pressing it opens a list its owner fills.
class KYCORE_EXPORT KyDropButton : public KyStyledButton
{
    Q_OBJECT
public:
    KyDropButton(QWidget* parent, const QString& name);
    ~KyDropButton() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
