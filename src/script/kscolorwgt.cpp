/*
 * Puts a colour swatch within reach of scripts. The constructor makes it white inside the parent
 * wrapper's widget and forwards its three signals; the accessors fetch it again through getWidget
 * for each call and pass the call on.
 */
#include "script/kscolorwgt.h"

#include "interface/kycolorwgt.h"
#include "script/kyscriptnew.h"

KsColorWgt::KsColorWgt(KyWidget* parent)
    : KyWidget(kyScriptNew<KyColorWgt>(QColor(255, 255, 255), widgetOf(parent)))
{
    KyColorWgt* s = swatch();
    connect(s, &KyColorWgt::colorChanged, this, &KsColorWgt::colorChanged);
    connect(s, &KyColorWgt::editStart, this, &KsColorWgt::editStart);
    connect(s, &KyColorWgt::editEnd, this, &KsColorWgt::editEnd);
}

KsColorWgt::~KsColorWgt() = default;

KyColorWgt* KsColorWgt::swatch() const
{
    return static_cast<KyColorWgt*>(getWidget());
}

QColor KsColorWgt::getValue() const
{
    KyColorWgt* s = swatch();
    // Without a swatch a read gives an invalid QColor, and setValue does nothing.
    return s ? s->getValue() : QColor();
}

void KsColorWgt::setValue(const QColor& color)
{
    if (KyColorWgt* s = swatch())
        s->setValue(color);
}

bool KsColorWgt::isIndeterminate() const
{
    KyColorWgt* s = swatch();
    return s && s->isIndeterminate();
}

void KsColorWgt::setIndeterminate(bool indeterminate)
{
    if (KyColorWgt* s = swatch())
        s->setIndeterminate(indeterminate);
}
