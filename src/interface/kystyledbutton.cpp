/*
 * Paints a push button in two passes: a body picked by the stored button style, then the label
 * through a virtual call. Both passes read the button's state afresh at each paint, so changing
 * the style only needs to store the value and ask for a repaint. The label pass builds its own
 * style option, so the state bits the body pass rewrites do not reach it.
 */
#include "interface/kystyledbutton.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>

KyStyledButton::KyStyledButton(QWidget* parent, const char* name)
    : QPushButton(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // Makes Qt repaint the button when the pointer enters or leaves, so that the hover state read
    // in paintEvent does not go stale on screen.
    setAttribute(Qt::WA_Hover);
}

KyStyledButton::KyStyledButton(const QString& text, QWidget* parent, const char* name)
    : KyStyledButton(parent, name)
{
    setText(text);
}

KyStyledButton::~KyStyledButton() = default;

void KyStyledButton::setButtonStyle(ButtonStyle style)
{
    if (m_buttonStyle == style)
        return;
    m_buttonStyle = style;
    update();
}

KyStyledButton::ButtonStyle KyStyledButton::getButtonStyle() const
{
    return m_buttonStyle;
}

void KyStyledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // initStyleOption may have set these bits already. Clearing them makes the tests below their
    // only source: a pressed button is Sunken and not Raised, and a flat one that is up is
    // neither.
    option.state &= ~(QStyle::State_On | QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_MouseOver);
    if (isDown())
        option.state |= QStyle::State_Sunken;
    if (isChecked())
        option.state |= QStyle::State_On;
    if (!isFlat() && !isDown())
        option.state |= QStyle::State_Raised;
    if (underMouse())
        option.state |= QStyle::State_MouseOver;
    switch (m_buttonStyle) {
    case BtnCommand:
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        break;
    case BtnTool:
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        break;
    case BtnDefault:
        style()->drawPrimitive(QStyle::PE_FrameDefaultButton, &option, &painter, this);
        break;
    case BtnBevel:
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        break;
    default:
        // Naming the Active group keeps the fill the same while the window is inactive or the
        // button disabled.
        painter.fillRect(rect(), palette().brush(QPalette::Active, QPalette::Window));
        break;
    }
    drawButtonLabel(&painter);
}

void KyStyledButton::drawButtonLabel(QPainter* painter)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style works out the label's area from the whole button's rectangle in the option, so the
    // option must be filled before its rectangle is narrowed.
    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, painter, this);
}
