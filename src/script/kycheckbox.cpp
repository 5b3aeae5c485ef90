/*
 * Adds the checked and third-state properties to the common script button by way of a QCheckBox.
 */
#include "script/kycheckbox.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QCheckBox>

KyCheckBox::KyCheckBox(KyWidget* parent) : KyButton(kyScriptNew<QCheckBox>(widgetOf(parent)))
{
}

KyCheckBox::~KyCheckBox() = default;

QCheckBox* KyCheckBox::checkBox() const
{
    return static_cast<QCheckBox*>(button());
}

bool KyCheckBox::isChecked() const
{
    return getToggleState() != Off;
}

void KyCheckBox::setChecked(bool checked)
{
    // Sets the state itself, because a box in its middle state already counts as checked in Qt and
    // QAbstractButton::setChecked(true) would leave it there.
    if (QCheckBox* b = checkBox())
        b->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool KyCheckBox::isTristate() const
{
    QCheckBox* b = checkBox();
    return b && b->isTristate();
}

void KyCheckBox::setTristate(bool tristate)
{
    if (QCheckBox* b = checkBox())
        b->setTristate(tristate);
}
