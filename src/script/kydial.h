/*
 * Declares the script object for a dial, with properties that read and write the QDial directly
 * and hold no copies. The steps are checked before they are passed on, and the signals repeat
 * those of the widget.
 */
#pragma once

#include "script/kywidget.h"

class QDial;

// The scripts' dial. A line or page step below 1 is not taken.
class KYCORE_EXPORT KyDial : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ getValue WRITE setValue)
    Q_PROPERTY(int min READ getMin WRITE setMin)
    Q_PROPERTY(int max READ getMax WRITE setMax)
    Q_PROPERTY(bool notchesVisible READ getNotchesVisible WRITE setNotchesVisible)
    Q_PROPERTY(bool tracking READ hasTracking WRITE setTracking)
    Q_PROPERTY(bool wrapping READ getWrapping WRITE setWrapping)
    Q_PROPERTY(int lineStep READ getLineStep WRITE setLineStep)
    Q_PROPERTY(int notchSize READ getNotchSize)
    Q_PROPERTY(double notchTarget READ getNotchTarget WRITE setNotchTarget)
    Q_PROPERTY(int pageStep READ getPageStep WRITE setPageStep)

public:
    explicit KyDial(KyWidget* parent);
    ~KyDial() override;

    int getValue() const;
    void setValue(int value);
    int getMin() const;
    void setMin(int min);
    int getMax() const;
    void setMax(int max);
    bool getNotchesVisible() const;
    void setNotchesVisible(bool visible);
    bool hasTracking() const;
    void setTracking(bool tracking);
    bool getWrapping() const;
    void setWrapping(bool wrapping);
    int getLineStep() const;
    void setLineStep(int step);
    // In value units, whereas the notch target is a distance in pixels.
    int getNotchSize() const;
    double getNotchTarget() const;
    void setNotchTarget(double target);
    int getPageStep() const;
    void setPageStep(int step);

signals:
    // Also sent when a script changes the value.
    void valueChanged(int value);
    void dialPressed();
    // Sent while the user drags, with the position reached so far.
    void dialMoved(int value);
    void dialReleased();

private:
    // Null once the widget is gone, so each accessor tests it.
    QDial* dial() const;
};
