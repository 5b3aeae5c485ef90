#pragma once

#include "script/kywidget.h"

class QAbstractButton;

// The scripts' buttons. A plain Button is the toolkit's generic button showing its text; push,
// check and radio buttons derive from it. The toggle state Off, NoChange, On is the button's
// unchecked, partly checked and checked state; the toggle type follows from whether it can be
// checked and has a third state.
class KYCORE_EXPORT KyButton : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(bool autoRepeat READ getAutoRepeat WRITE setAutoRepeat)
    Q_PROPERTY(bool down READ isDown WRITE setDown)
    Q_PROPERTY(bool exclusiveToggle READ isExclusiveToggle)
    Q_PROPERTY(bool on READ isOn)
    Q_PROPERTY(QPixmap pixmap READ getPixmap WRITE setPixmap)
    Q_PROPERTY(QString text READ getText WRITE setText)
    Q_PROPERTY(bool toggleButton READ isToggleButton)
    Q_PROPERTY(int toggleState READ getToggleState)
    Q_PROPERTY(int toggleType READ getToggleType)

public:
    enum KSToggleState { Off = 0, NoChange = 1, On = 2 };
    Q_ENUM(KSToggleState)
    enum KSToggleType { SingleShot = 0, Toggle = 1, Tristate = 2 };
    Q_ENUM(KSToggleType)

    explicit KyButton(KyWidget* parent);
    ~KyButton() override;

    // The wrapped button; null once it is gone.
    QAbstractButton* button() const;

    bool getAutoRepeat() const;
    void setAutoRepeat(bool repeat);
    bool isDown() const;
    void setDown(bool down);
    // In a button group that keeps it exclusive: the group is, or it is a radio button there.
    bool isExclusiveToggle() const;
    bool isOn() const;
    QPixmap getPixmap() const;
    void setPixmap(const QPixmap& pixmap);
    QString getText() const;
    void setText(const QString& text);
    bool isToggleButton() const;
    int getToggleState() const;
    int getToggleType() const;

public slots:
    void toggle();

signals:
    void pressed();
    void released();
    void clicked();
    void toggled(bool on);
    void stateChanged(int state);

protected:
    explicit KyButton(QAbstractButton* button);
};
