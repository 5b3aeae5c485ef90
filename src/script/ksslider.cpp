/*
 * Gives the scripts' sliders their common text, label and flags by forwarding to the wrapped
 * KySlider. A derived class makes the widget and passes it to the constructor, which relays the
 * editing signals. Accessors fetch it through getSlider() each time; once it is gone, texts read
 * as empty, flags as false, and writes are dropped.
 */
#include "script/ksslider.h"

#include "interface/kyslider.h"

KsSlider::KsSlider(KySlider* slider) : KyWidget(slider)
{
    // Connected here so that derived sliders need not do it; their own constructor bodies run
    // after this one.
    connect(slider, &KySlider::editStart, this, &KsSlider::editStart);
    connect(slider, &KySlider::editEnd, this, &KsSlider::editEnd);
}

KsSlider::~KsSlider() = default;

KySlider* KsSlider::getSlider() const
{
    // Unchecked cast, resting on the constructor, which accepts nothing but a KySlider.
    return static_cast<KySlider*>(getWidget());
}

QString KsSlider::getText() const
{
    KySlider* s = getSlider();
    return s ? s->getText() : QString();
}

bool KsSlider::isLabelVisible() const
{
    KySlider* s = getSlider();
    return s && s->showingLabel();
}

void KsSlider::setLabelVisible(bool visible)
{
    if (KySlider* s = getSlider())
        s->setShowLabel(visible);
}

QString KsSlider::getLabel() const
{
    KySlider* s = getSlider();
    return s ? s->getLabel() : QString();
}

void KsSlider::setLabel(const QString& label)
{
    if (KySlider* s = getSlider())
        s->setLabel(label);
}

bool KsSlider::isTextEditable() const
{
    KySlider* s = getSlider();
    return s && s->isTextEditable();
}

void KsSlider::setTextEditable(bool editable)
{
    if (KySlider* s = getSlider())
        s->setTextEditable(editable);
}

bool KsSlider::isClamped() const
{
    KySlider* s = getSlider();
    return s && s->isClamped();
}

void KsSlider::setClamped(bool clamped)
{
    if (KySlider* s = getSlider())
        s->setClamped(clamped);
}

bool KsSlider::isTextVisible() const
{
    KySlider* s = getSlider();
    return s && s->isTextVisible();
}

void KsSlider::setTextVisible(bool visible)
{
    if (KySlider* s = getSlider())
        s->setTextVisible(visible);
}
