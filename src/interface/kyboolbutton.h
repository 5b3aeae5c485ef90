#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

#include <memory>

// A text button with three states: off, on, and several values when it stands for several
// switches that disagree. A click turns it on from off, and off from on or several; the toggle
// look follows the state, several drawn as the style's no-change look.
class KYCORE_EXPORT KyBoolButton : public QPushButton
{
    Q_OBJECT
public:
    enum ButtonState { BStOff = 0, BStOn = 1, BStMult = 2 };
    Q_ENUM(ButtonState)

    // Null texts become "On" and "Off".
    explicit KyBoolButton(QWidget* parent = nullptr, const QString& onText = QString(),
                          const QString& offText = QString(), const char* name = nullptr);
    ~KyBoolButton() override;

public slots:
    ButtonState getState() const;
    // A repeated state does nothing. On and off emit toggled; several emits no toggled.
    void setState(KyBoolButton::ButtonState state);
    void setStateText(const QString& onText, const QString& offText);
    virtual void toggle();

signals:
    // After every change of state.
    void stateChanged(KyBoolButton::ButtonState state);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The state changes through toggle() only, which the click calls.
    void nextCheckState() override;

private:
    // Stores the state and shows its text and toggle look, toggled emitted for on and off.
    void applyState(ButtonState state);

    struct Private;
    std::unique_ptr<Private> d;
};
