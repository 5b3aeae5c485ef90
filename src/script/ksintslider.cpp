/*
 * Passes the integer properties of the script object straight to the wrapped KyIntSlider and keeps
 * no copy of them. Each accessor asks slider() anew, since the widget can be gone before its
 * wrapper: numbers then read as 0, flags as false, and writes are dropped.
 */
#include "script/ksintslider.h"

#include "interface/kyintslider.h"
#include "script/kyscriptnew.h"

// The widget is made first and handed to the base, which connects editStart and editEnd;
// valueChanged, which belongs to the integer slider, is left for this body.
KsIntSlider::KsIntSlider(KyWidget* parent) : KsSlider(kyScriptNew<KyIntSlider>(widgetOf(parent)))
{
    connect(slider(), &KyIntSlider::valueChanged, this, &KsIntSlider::valueChanged);
}

KsIntSlider::~KsIntSlider() = default;

KyIntSlider* KsIntSlider::slider() const
{
    // Unchecked cast: it holds because the constructor gives the base a KyIntSlider.
    return static_cast<KyIntSlider*>(getSlider());
}

int KsIntSlider::getMin() const
{
    KyIntSlider* s = slider();
    return s ? s->getMin() : 0;
}

void KsIntSlider::setMin(int min)
{
    if (KyIntSlider* s = slider())
        s->setMin(min);
}

int KsIntSlider::getMax() const
{
    KyIntSlider* s = slider();
    return s ? s->getMax() : 0;
}

void KsIntSlider::setMax(int max)
{
    if (KyIntSlider* s = slider())
        s->setMax(max);
}

int KsIntSlider::getValue() const
{
    KyIntSlider* s = slider();
    return s ? s->getValue() : 0;
}

void KsIntSlider::setValue(int value)
{
    if (KyIntSlider* s = slider())
        s->setValue(value);
}

bool KsIntSlider::getDisplayAsPercent() const
{
    KyIntSlider* s = slider();
    return s && s->getDisplayAsPercent();
}

void KsIntSlider::setDisplayAsPercent(bool percent)
{
    if (KyIntSlider* s = slider())
        s->setDisplayAsPercent(percent);
}

bool KsIntSlider::isIndeterminate() const
{
    KyIntSlider* s = slider();
    return s && s->getIndeterminate();
}

void KsIntSlider::setIndeterminate(bool indeterminate)
{
    if (KyIntSlider* s = slider())
        s->setIndeterminate(indeterminate, QString());
}

int KsIntSlider::getSensitivity() const
{
    KyIntSlider* s = slider();
    return s ? s->getSensitivity() : 0;
}

void KsIntSlider::setSensitivity(int sensitivity)
{
    if (KyIntSlider* s = slider())
        s->setSensitivity(sensitivity);
}
