#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

// A push button whose body is one of the style's button kinds or a flat fill of the background,
// with its label drawn on top. Subclasses draw their own label through drawButtonLabel.
class KYCORE_EXPORT KyStyledButton : public QPushButton
{
    Q_OBJECT
public:
    enum ButtonStyle {
        BtnCommand = 0,
        BtnTool = 1,
        BtnDefault = 2,
        BtnBevel = 3,
    };
    Q_ENUM(ButtonStyle)

    explicit KyStyledButton(QWidget* parent = nullptr, const char* name = nullptr);
    KyStyledButton(const QString& text, QWidget* parent = nullptr, const char* name = nullptr);
    ~KyStyledButton() override;

    // Any value outside the four kinds draws the flat fill.
    virtual void setButtonStyle(ButtonStyle style);
    ButtonStyle getButtonStyle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void drawButtonLabel(QPainter* painter);

private:
    ButtonStyle m_buttonStyle = BtnCommand;
};
