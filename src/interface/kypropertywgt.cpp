/*
 * Keeps the list of properties an editor works on and the behaviour that editors share. Properties
 * enter through addProperty() and leave through removeAllProperties() or, when one is destroyed,
 * through its destroyed signal, so the list does not own them. The state setters repaint only on a
 * real change, and paintPanel() reads those states back when a subclass paints.
 */
#include "interface/kypropertywgt.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "properties/kyproperty.h"

#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <new>

struct KyPropertyWgt::Private
{
    QList<KyProperty*> properties;
    bool controlOnly = false;
    bool selected = false;
};

KyPropertyWgt::KyPropertyWgt(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    setMouseTracking(true);
}

KyPropertyWgt::~KyPropertyWgt() = default;

unsigned int KyPropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // Refusing duplicates also keeps it to one destroyed connection for each property.
    if (d->properties.contains(prop))
        return KY_ITEM_ALREADY_EXISTS;
    connect(prop, &QObject::destroyed, this, &KyPropertyWgt::removeDeletedProperty);
    d->properties.append(prop);
    return KY_NO_ERROR;
}

void KyPropertyWgt::removeAllProperties()
{
    // Cuts every connection from the property to this editor, including those a subclass made, so
    // an emptied editor no longer reacts to its former properties.
    for (KyProperty* prop : std::as_const(d->properties))
        prop->disconnect(this);
    d->properties.clear();
}

void KyPropertyWgt::resetProperties()
{
    // A copy: a reset may make a property go, and with it its place in the list.
    const QList<KyProperty*> properties = d->properties;
    for (KyProperty* prop : properties)
        prop->deleteAllKeys();
}

void KyPropertyWgt::showControlOnly(bool onOff)
{
    if (d->controlOnly == onOff)
        return;
    d->controlOnly = onOff;
    update();
}

void KyPropertyWgt::setSelected(bool onOff)
{
    // Stops here when nothing changes, so selectionStateChanged is emitted only for a real switch
    // and a listener that sets the same state again causes no loop.
    if (d->selected == onOff)
        return;
    d->selected = onOff;
    update();
    emit selectionStateChanged(onOff);
}

bool KyPropertyWgt::isShowingControlOnly() const
{
    return d->controlOnly;
}

bool KyPropertyWgt::isSelected() const
{
    return d->selected;
}

int KyPropertyWgt::getNumProperties() const
{
    return int(d->properties.size());
}

int KyPropertyWgt::getNumTotalProperties() const
{
    return int(d->properties.size());
}

KyProperty* KyPropertyWgt::getFirstProperty() const
{
    return d->properties.isEmpty() ? nullptr : d->properties.first();
}

// The iterator holds its own implicitly shared copy of the list, so adding or removing properties
// during a walk does not disturb it.
QListIterator<KyProperty*> KyPropertyWgt::getProperties() const
{
    return QListIterator<KyProperty*>(d->properties);
}

void KyPropertyWgt::removeDeletedProperty(QObject* object)
{
    // The property is already gone as a property; only its address is compared.
    d->properties.removeIf([object](KyProperty* prop) { return static_cast<QObject*>(prop) == object; });
}

void KyPropertyWgt::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // A plain left click ends here: it is accepted, so it does not reach the parent, but changes
    // nothing.
    if (!(event->modifiers() & Qt::AltModifier) || d->properties.isEmpty())
        return;
    // Read before the reset, which may make the first property go. An empty label gives the
    // caption "Reset Unnamed".
    const QString label = d->properties.first()->getLabel();
    KyUndoStackHold hold;
    resetProperties();
    hold.accept(tr("Reset %1").arg(label.isEmpty() ? tr("Unnamed") : label));
}

void KyPropertyWgt::mouseDoubleClickEvent(QMouseEvent*)
{
    doOptionsDialog();
}

void KyPropertyWgt::paintPanel()
{
    if (isShowingControlOnly())
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // initFrom() may already have set the pointer-over bit, so both bits are cleared and then
    // follow this editor's own state alone.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Selected);
    if (underMouse())
        option.state |= QStyle::State_MouseOver;
    if (isSelected())
        option.state |= QStyle::State_Selected;
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PropertyPanel), &option, &painter, this);
}

bool KyPropertyWgt::isExplicitlyHidden() const
{
    // isHidden() is also true for a child that was never shown; the attribute is set only once the
    // widget has been shown or hidden explicitly.
    return isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
}
