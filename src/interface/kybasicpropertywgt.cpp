/*
 * Arranges an editor as a two-column grid: column 0 is an empty indent and column 1 a vertical box
 * with the label first, then the controls that subclasses add. Each added property is connected to
 * updateLabel(), which works out the label afresh from the whole list, so it doesn't matter which
 * property sent the signal.
 */
#include "interface/kybasicpropertywgt.h"

#include "interface/kypropertywgtlbl.h"
#include "properties/kyproperty.h"
#include "style/kystyle.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

#include <new>

struct KyBasicPropertyWgt::Private
{
    QGridLayout* grid = nullptr;
    QVBoxLayout* box = nullptr;
    KyPropertyWgtLbl* label = nullptr;
    // The last level applied; 0 matches the zero indent set in the constructor.
    int level = 0;
};

KyBasicPropertyWgt::KyBasicPropertyWgt(QWidget* parent, const char* name)
    : KyPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->grid = new (std::nothrow) QGridLayout(this);
    d->box = new (std::nothrow) QVBoxLayout;
    d->label = new (std::nothrow) KyPropertyWgtLbl(this);
    if (!d->grid || !d->box || !d->label)
        throw QStringLiteral("Out of Memory");
    d->grid->setContentsMargins(3, 3, 3, 3);
    d->grid->setColumnMinimumWidth(0, 0);
    d->grid->setColumnStretch(1, 100);
    d->box->setSpacing(3);
    d->grid->addLayout(d->box, 0, 1);
    d->box->addWidget(d->label);
    // The panel shows the pointer over it.
    setAttribute(Qt::WA_Hover);
}

KyBasicPropertyWgt::~KyBasicPropertyWgt() = default;

KyPropertyWgtLbl* KyBasicPropertyWgt::getLabelWidget() const
{
    return d->label;
}

unsigned int KyBasicPropertyWgt::addProperty(KyProperty* prop)
{
    const unsigned int result = KyPropertyWgt::addProperty(prop);
    if (result == 0)
        updateLabel();
    if (prop) {
        // The connections are unique, so a property passed in again doesn't make updateLabel() run
        // twice for one change.
        connect(prop, &KyProperty::hiddenChanged, this, &KyBasicPropertyWgt::updateLabel, Qt::UniqueConnection);
        connect(prop, &KyProperty::lockStateChanged, this, &KyBasicPropertyWgt::updateLabel, Qt::UniqueConnection);
        connect(prop, &KyProperty::labelChanged, this, &KyBasicPropertyWgt::updateLabel, Qt::UniqueConnection);
    }
    return result;
}

void KyBasicPropertyWgt::showControlOnly(bool onOff)
{
    d->label->setVisible(!onOff);
    KyPropertyWgt::showControlOnly(onOff);
}

void KyBasicPropertyWgt::setLevel(int level)
{
    if (d->level == level)
        return;
    d->level = level;
    // At level 2 with a step of 8 the controls start 16 further right.
    d->grid->setColumnMinimumWidth(0, level * KyStyle::metric(KyStyle::PropertyGroupStepSize, this));
}

void KyBasicPropertyWgt::addWidget(QWidget* widget)
{
    d->box->addWidget(widget, 0);
}

void KyBasicPropertyWgt::addLayout(QLayout* layout)
{
    d->box->addLayout(layout, 0);
}

void KyBasicPropertyWgt::updateLabel()
{
    KyProperty* first = getFirstProperty();
    // With no property left the label keeps its last text and marks.
    if (!first)
        return;
    bool hidden = false;
    // Starts true because one unlocked property must clear it, while hidden starts false because
    // one hidden property must set it. A hidden, unlocked property beside a visible, locked one
    // gives hidden true and locked false.
    bool locked = true;
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
        const KyProperty* prop = it.next();
        hidden = hidden || prop->isHidden();
        locked = locked && prop->isLocked();
    }
    d->label->setText(first->getLabel());
    d->label->setHidden(hidden);
    d->label->setLocked(locked);
}

void KyBasicPropertyWgt::paintEvent(QPaintEvent*)
{
    paintPanel();
}
