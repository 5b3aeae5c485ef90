/*
 * Gives scripts a QComboBox through plain properties and slots, and relays its signals. The index
 * and text forms of a signal come from separate Qt signals but share one name here, so the
 * connections must name the overload. If the box is gone, reads give 0, -1 or a null string and
 * writes are ignored.
 */
#include "script/kycombobox.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QComboBox>

KyComboBox::KyComboBox(KyWidget* parent) : KyWidget(kyScriptNew<QComboBox>(widgetOf(parent)))
{
    QComboBox* box = comboBox();
    // Qt sends activated when the user picks a choice, even the current one, but not when a script
    // sets the index.
    connect(box, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&KyComboBox::activated));
    connect(box, qOverload<int>(&QComboBox::highlighted), this, qOverload<int>(&KyComboBox::highlighted));
    connect(box, &QComboBox::textActivated, this, qOverload<const QString&>(&KyComboBox::activated));
    connect(box, &QComboBox::textHighlighted, this, qOverload<const QString&>(&KyComboBox::highlighted));
    connect(box, &QComboBox::editTextChanged, this, &KyComboBox::textChanged);
}

KyComboBox::~KyComboBox() = default;

QComboBox* KyComboBox::comboBox() const
{
    // Holds because the constructor hands the base class a QComboBox.
    return static_cast<QComboBox*>(getWidget());
}

int KyComboBox::getCount() const
{
    QComboBox* b = comboBox();
    return b ? b->count() : 0;
}

int KyComboBox::getCurrentItem() const
{
    QComboBox* b = comboBox();
    return b ? b->currentIndex() : -1;
}

void KyComboBox::setCurrentItem(int index)
{
    if (QComboBox* b = comboBox())
        b->setCurrentIndex(index);
}

QString KyComboBox::getCurrentText() const
{
    QComboBox* b = comboBox();
    return b ? b->currentText() : QString();
}

void KyComboBox::setCurrentText(const QString& text)
{
    if (QComboBox* b = comboBox())
        b->setCurrentText(text);
}

void KyComboBox::insertItem(const QString& text)
{
    if (QComboBox* b = comboBox())
        b->addItem(text);
}

void KyComboBox::removeItem(int index)
{
    if (QComboBox* b = comboBox())
        b->removeItem(index);
}

QString KyComboBox::text(int index) const
{
    QComboBox* b = comboBox();
    return b ? b->itemText(index) : QString();
}

void KyComboBox::clear()
{
    if (QComboBox* b = comboBox())
        b->clear();
}
