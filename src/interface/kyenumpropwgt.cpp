/*
 * Stacks a label over a combo box and passes the user's choice on as valueChanged(). There is no
 * Qt layout: layoutRow() computes the geometry itself, so the constructor, a resize and a style
 * change each have to call it.
 */
#include "interface/kyenumpropwgt.h"

#include "interface/kypropertywgtlbl.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>

#include <new>

struct KyEnumPropWgt::Private
{
    // Both widgets are Qt children of the row, which deletes them.
    KyPropertyWgtLbl* label = nullptr;
    QComboBox* chooser = nullptr;
};

KyEnumPropWgt::KyEnumPropWgt(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->label = new (std::nothrow) KyPropertyWgtLbl(this);
    d->chooser = new (std::nothrow) QComboBox(this);
    if (!d->label || !d->chooser)
        throw QStringLiteral("Out of Memory");
    d->chooser->setEditable(false);
    d->chooser->setFocusPolicy(Qt::StrongFocus);
    // activated comes from the user's choice and not from setCurrentIndex(), so code can move the
    // chooser without raising valueChanged. Picking the item already shown raises it as well.
    connect(d->chooser, &QComboBox::activated, this, &KyEnumPropWgt::valueChanged);
    layoutRow();
}

KyEnumPropWgt::~KyEnumPropWgt() = default;

KyPropertyWgtLbl* KyEnumPropWgt::getLabel() const
{
    return d->label;
}

QComboBox* KyEnumPropWgt::getChooser() const
{
    return d->chooser;
}

void KyEnumPropWgt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void KyEnumPropWgt::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Height and margin are style metrics, so a new style can shift the chooser.
    if (event->type() == QEvent::StyleChange)
        layoutRow();
}

void KyEnumPropWgt::layoutRow()
{
    // The label row on top, the chooser a margin below it, both over the full width.
    const int a = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    const int b = KyStyle::metric(KyStyle::PropertyControlMargin, this);
    d->chooser->setFixedHeight(a);
    d->label->setGeometry(0, 0, width(), d->label->height());
    // With a height of 20 and a margin of 4 the chooser spans y 24 to 44, which matches the
    // minimum height of 44; the minimum width is then 60.
    d->chooser->setGeometry(0, a + b, width(), a);
    setMinimumSize(3 * a, b + 2 * a);
}
