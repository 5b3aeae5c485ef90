/*
 * Puts an enumeration slider within reach of scripts. The constructor hands a new slider to the
 * KsSlider base and forwards its value signal; the accessors fetch it back through getSlider and
 * pass calls on.
 */
#include "script/ksenumslider.h"

#include "interface/kyenumslider.h"
#include "script/kyscriptnew.h"

KsEnumSlider::KsEnumSlider(KyWidget* parent) : KsSlider(kyScriptNew<KyEnumSlider>(widgetOf(parent)))
{
    connect(slider(), &KyIntSlider::valueChanged, this, &KsEnumSlider::valueChanged);
}

KsEnumSlider::~KsEnumSlider() = default;

KyEnumSlider* KsEnumSlider::slider() const
{
    return static_cast<KyEnumSlider*>(getSlider());
}

int KsEnumSlider::getValue() const
{
    KyEnumSlider* s = slider();
    return s ? s->getValue() : 0;
}

void KsEnumSlider::setValue(int value)
{
    if (KyEnumSlider* s = slider())
        s->setValue(value);
}

int KsEnumSlider::getCount() const
{
    KyEnumSlider* s = slider();
    return s ? s->getNumValues() : 0;
}

void KsEnumSlider::clear()
{
    if (KyEnumSlider* s = slider())
        s->clear();
}

int KsEnumSlider::addItem(const QString& label)
{
    KyEnumSlider* s = slider();
    // -1 tells a missing slider from the first choice, whose index is 0.
    return s ? s->addItem(label) : -1;
}

QString KsEnumSlider::getItem(int which) const
{
    KyEnumSlider* s = slider();
    // With three choices, 0 to 2 reach the slider; -1 and 3 give a null string.
    return s && which >= 0 && which < s->getNumValues() ? s->getItem(which) : QString();
}
