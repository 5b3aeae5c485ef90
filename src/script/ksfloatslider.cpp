/*
 * Puts a float slider within reach of scripts. The constructor hands a new slider to the KsSlider
 * base and forwards its value signal; the accessors fetch it through getSlider for each call and
 * convert between the scripts' double and the slider's float. No value is stored here, and the
 * text and clamping properties come from the base.
 */
#include "script/ksfloatslider.h"

#include "interface/kyfloatslider.h"
#include "script/kyscriptnew.h"

KsFloatSlider::KsFloatSlider(KyWidget* parent) : KsSlider(kyScriptNew<KyFloatSlider>(widgetOf(parent)))
{
    connect(slider(), &KyFloatSlider::valueChanged, this, &KsFloatSlider::valueChanged);
}

KsFloatSlider::~KsFloatSlider() = default;

KyFloatSlider* KsFloatSlider::slider() const
{
    return static_cast<KyFloatSlider*>(getSlider());
}

double KsFloatSlider::getMin() const
{
    KyFloatSlider* s = slider();
    // 0.0 stands for a missing slider as well as for a real minimum of zero.
    return s ? double(s->getMin()) : 0.0;
}

void KsFloatSlider::setMin(double min)
{
    if (KyFloatSlider* s = slider())
        s->setMin(float(min));
}

double KsFloatSlider::getMax() const
{
    KyFloatSlider* s = slider();
    return s ? double(s->getMax()) : 0.0;
}

void KsFloatSlider::setMax(double max)
{
    if (KyFloatSlider* s = slider())
        s->setMax(float(max));
}

double KsFloatSlider::getValue() const
{
    KyFloatSlider* s = slider();
    return s ? double(s->getValue()) : 0.0;
}

void KsFloatSlider::setValue(double value)
{
    // A value need not read back as written: 0.1 goes in as the nearest float and comes back as
    // about 0.1000000015.
    if (KyFloatSlider* s = slider())
        s->setValue(float(value));
}

bool KsFloatSlider::getDisplayAsPercent() const
{
    KyFloatSlider* s = slider();
    // False also when there is no slider.
    return s && s->getDisplayAsPercent();
}

void KsFloatSlider::setDisplayAsPercent(bool percent)
{
    if (KyFloatSlider* s = slider())
        s->setDisplayAsPercent(percent);
}

bool KsFloatSlider::isIndeterminate() const
{
    KyFloatSlider* s = slider();
    return s && s->getIndeterminate();
}

void KsFloatSlider::setIndeterminate(bool indeterminate)
{
    if (KyFloatSlider* s = slider())
        s->setIndeterminate(indeterminate, QString());
}

double KsFloatSlider::getSensitivity() const
{
    KyFloatSlider* s = slider();
    return s ? double(s->getSensitivity()) : 0.0;
}

void KsFloatSlider::setSensitivity(double sensitivity)
{
    if (KyFloatSlider* s = slider())
        s->setSensitivity(float(sensitivity));
}
