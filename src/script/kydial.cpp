/*
 * Exposes a QDial to scripts, renaming its slider signals to dial signals and its single step to
 * line step. Values and limits pass straight through and Qt keeps them consistent. If the dial is
 * gone, numbers read as 0, flags as false, and writes do nothing.
 */
#include "script/kydial.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QDial>

KyDial::KyDial(KyWidget* parent) : KyWidget(kyScriptNew<QDial>(widgetOf(parent)))
{
    QDial* w = dial();
    connect(w, &QDial::valueChanged, this, &KyDial::valueChanged);
    connect(w, &QDial::sliderPressed, this, &KyDial::dialPressed);
    connect(w, &QDial::sliderMoved, this, &KyDial::dialMoved);
    connect(w, &QDial::sliderReleased, this, &KyDial::dialReleased);
}

KyDial::~KyDial() = default;

QDial* KyDial::dial() const
{
    return static_cast<QDial*>(getWidget());
}

int KyDial::getValue() const
{
    QDial* w = dial();
    return w ? w->value() : 0;
}

void KyDial::setValue(int value)
{
    if (QDial* w = dial())
        w->setValue(value);
}

int KyDial::getMin() const
{
    QDial* w = dial();
    return w ? w->minimum() : 0;
}

void KyDial::setMin(int min)
{
    if (QDial* w = dial())
        w->setMinimum(min);
}

int KyDial::getMax() const
{
    QDial* w = dial();
    return w ? w->maximum() : 0;
}

void KyDial::setMax(int max)
{
    if (QDial* w = dial())
        w->setMaximum(max);
}

bool KyDial::getNotchesVisible() const
{
    QDial* w = dial();
    return w && w->notchesVisible();
}

void KyDial::setNotchesVisible(bool visible)
{
    if (QDial* w = dial())
        w->setNotchesVisible(visible);
}

bool KyDial::hasTracking() const
{
    QDial* w = dial();
    return w && w->hasTracking();
}

void KyDial::setTracking(bool tracking)
{
    if (QDial* w = dial())
        w->setTracking(tracking);
}

bool KyDial::getWrapping() const
{
    QDial* w = dial();
    return w && w->wrapping();
}

void KyDial::setWrapping(bool wrapping)
{
    if (QDial* w = dial())
        w->setWrapping(wrapping);
}

int KyDial::getLineStep() const
{
    QDial* w = dial();
    return w ? w->singleStep() : 0;
}

void KyDial::setLineStep(int step)
{
    QDial* w = dial();
    // Zero and negative steps are dropped and the old step stays.
    if (w && step >= 1)
        w->setSingleStep(step);
}

int KyDial::getNotchSize() const
{
    QDial* w = dial();
    // Computed by Qt from the steps, the range and the notch target, so it can be read but not
    // set.
    return w ? w->notchSize() : 0;
}

double KyDial::getNotchTarget() const
{
    QDial* w = dial();
    return w ? w->notchTarget() : 0.0;
}

void KyDial::setNotchTarget(double target)
{
    if (QDial* w = dial())
        w->setNotchTarget(target);
}

int KyDial::getPageStep() const
{
    QDial* w = dial();
    return w ? w->pageStep() : 0;
}

void KyDial::setPageStep(int step)
{
    QDial* w = dial();
    if (w && step >= 1)
        w->setPageStep(step);
}
