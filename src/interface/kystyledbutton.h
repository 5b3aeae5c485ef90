#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

// A push button that the house style draws in one of its button drawings.
class KYCORE_EXPORT KyStyledButton : public QPushButton
{
    Q_OBJECT
public:
    KyStyledButton(QWidget* parent, const QString& name);
    ~KyStyledButton() override;

    // Which of the style's button drawings the button uses; the viewport controls use 3.
    void setButtonStyle(int style);
    int getButtonStyle() const;

private:
    int m_buttonStyle = 0;
};
