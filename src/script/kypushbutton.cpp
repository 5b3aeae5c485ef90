/*
 * Gives scripts a push button's settings as properties and passes each one on to the QPushButton
 * that the constructor makes for the base class. The getters and setters reach it through
 * pushButton() and test the result first: without a button the getters answer false and the
 * setters do nothing.
 */
#include "script/kypushbutton.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QPushButton>

KyPushButton::KyPushButton(KyWidget* parent) : KyButton(kyScriptNew<QPushButton>(widgetOf(parent)))
{
}

KyPushButton::~KyPushButton() = default;

QPushButton* KyPushButton::pushButton() const
{
    // The unchecked cast holds only because the constructor hands the base class a QPushButton.
    return static_cast<QPushButton*>(button());
}

bool KyPushButton::getAutoDefault() const
{
    QPushButton* b = pushButton();
    return b && b->autoDefault();
}

void KyPushButton::setAutoDefault(bool autoDefault)
{
    if (QPushButton* b = pushButton())
        b->setAutoDefault(autoDefault);
}

bool KyPushButton::isDefault() const
{
    QPushButton* b = pushButton();
    return b && b->isDefault();
}

void KyPushButton::setDefault(bool isDefault)
{
    if (QPushButton* b = pushButton())
        b->setDefault(isDefault);
}

bool KyPushButton::isFlat() const
{
    QPushButton* b = pushButton();
    return b && b->isFlat();
}

void KyPushButton::setFlat(bool flat)
{
    if (QPushButton* b = pushButton())
        b->setFlat(flat);
}

void KyPushButton::setToggleButton(bool yesNo)
{
    if (QPushButton* b = pushButton())
        b->setCheckable(yesNo);
}
