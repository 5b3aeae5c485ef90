/*
 * Wraps a QRadioButton for scripts, reading its state through the base class and setting it on the
 * button directly.
 */
#include "script/kyradiobutton.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QRadioButton>

KyRadioButton::KyRadioButton(KyWidget* parent) : KyButton(kyScriptNew<QRadioButton>(widgetOf(parent)))
{
}

KyRadioButton::~KyRadioButton() = default;

bool KyRadioButton::isChecked() const
{
    return getToggleState() != Off;
}

void KyRadioButton::setChecked(bool checked)
{
    if (QAbstractButton* b = button())
        b->setChecked(checked);
}
