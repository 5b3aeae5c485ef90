#include "interface/kystyledbutton.h"

KyStyledButton::KyStyledButton(QWidget* parent, const QString& name) : QPushButton(parent)
{
    setObjectName(name);
}

KyStyledButton::~KyStyledButton() = default;

void KyStyledButton::setButtonStyle(int style)
{
    if (style == m_buttonStyle)
        return;
    m_buttonStyle = style;
    // The style reads the drawing from the property when it polishes the button.
    setProperty("kyButtonStyle", style);
    update();
}

int KyStyledButton::getButtonStyle() const
{
    return m_buttonStyle;
}
