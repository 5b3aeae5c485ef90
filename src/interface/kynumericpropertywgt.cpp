/*
 * Works out from a group of properties how an editor is arranged and which map it shows, and hands
 * both to the subclass through setLayout() and setMap(). updateValue() does this when the widget
 * is shown, when the display mode changes and after changeMap() has written a map. The edit
 * methods wrap a single KyPropertyEditHold, so a subclass brackets a gesture with begin and finish
 * or cancel, and puts a change made outside one between openLocalHold() and acceptLocalHold().
 */
#include "interface/kynumericpropertywgt.h"

#include "base/kyundostackhold.h"
#include "interface/kypropertyedithold.h"
#include "properties/kynumericproperty.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <QtWidgets/QVBoxLayout>

#include <new>

struct KyNumericPropertyWgt::Private
{
    QVBoxLayout* layout = nullptr;
    MapDisplay mapDisplay = MapAuto;
    // The hold of the edit in progress; none outside an edit.
    KyPropertyEditHold edit;
};

KyNumericPropertyWgt::KyNumericPropertyWgt(QWidget* parent, const char* name)
    : KyPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    // Giving the widget as parent installs the layout on it, and the widget then owns the layout.
    d->layout = new (std::nothrow) QVBoxLayout(this);
    if (!d->layout)
        throw QStringLiteral("Out of Memory");
    const int margin = KyStyle::metric(KyStyle::PropertyControlMargin, this);
    d->layout->setContentsMargins(margin, margin, margin, margin);
    d->layout->setSpacing(margin);
    // The panel shows the pointer over it.
    setAttribute(Qt::WA_Hover);
}

KyNumericPropertyWgt::~KyNumericPropertyWgt() = default;

unsigned int KyNumericPropertyWgt::addProperty(KyProperty* prop)
{
    const unsigned int result = KyPropertyWgt::addProperty(prop);
    if (result == 0) {
        // The signal reports only later changes, so the present label is fetched once by hand.
        // This happens after the base has accepted the property.
        updateLabel();
        connect(prop, &KyProperty::labelChanged, this, &KyNumericPropertyWgt::updateLabel);
    }
    return result;
}

void KyNumericPropertyWgt::setMapDisplay(MapDisplay mode)
{
    if (d->mapDisplay == mode)
        return;
    d->mapDisplay = mode;
    updateValue();
}

KyNumericPropertyWgt::MapDisplay KyNumericPropertyWgt::getMapDisplay() const
{
    return d->mapDisplay;
}

void KyNumericPropertyWgt::updateValue()
{
    if (getNumProperties() == 0)
        return;
    bool mappable = false;
    bool mapped = false;
    // One property is enough to set mappable or mapped, but one that is not numeric or can do
    // without a map clears allNeedMap.
    bool allNeedMap = true;
    bool mixed = false;
    bool first = true;
    const KyTexture* firstMap = nullptr;
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
        // Only numeric properties carry maps; any other counts as unmappable and unmapped.
        const auto* prop = qobject_cast<const KyNumericProperty*>(it.next());
        const bool propMapped = prop && prop->isMapped();
        const KyTexture* map = propMapped ? prop->getMapValue() : nullptr;
        mappable = mappable || (prop && prop->isMappable());
        mapped = mapped || propMapped;
        allNeedMap = allNeedMap && prop && prop->isInvalidWithoutMap();
        // The first property's map is the reference for the rest. A separate flag is needed
        // because a null firstMap may also mean that the first property has no map. Null counts in
        // the comparison: a texture and null are mixed, two nulls are not.
        if (first) {
            firstMap = map;
            first = false;
        } else if (map != firstMap) {
            mixed = true;
        }
    }
    // The explicit modes win over the properties, so MapAlways shows the map row even when nothing
    // is mappable. In the automatic mode, two mappable properties of which one has a map give
    // ValueAndMap; with no map set and only one of them needing it, they give ValueAndMapButton.
    NumericLayout layout = ValueOnly;
    if (d->mapDisplay == MapAlways)
        layout = ValueAndMap;
    else if (d->mapDisplay == MapNever)
        layout = ValueOnly;
    else if (!mappable)
        layout = ValueOnly;
    else if (mapped)
        layout = ValueAndMap;
    else
        layout = allNeedMap ? MapOnly : ValueAndMapButton;
    // This is the subclass's method, which hides QWidget::setLayout(). It runs before setMap(), so
    // the map goes to the arrangement just chosen.
    setLayout(layout);
    if (mixed)
        setMap(nullptr, true);
    else
        setMap(firstMap, false);
}

void KyNumericPropertyWgt::changeMap(const KyTexture* map)
{
    if (getNumProperties() == 0)
        return;
    {
        KyUndoStackHold hold;
        // Properties that are not numeric are passed over, matching updateValue(), which counts
        // them as unmapped.
        for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();)
            if (auto* prop = qobject_cast<KyNumericProperty*>(it.next()))
                prop->setMap(map);
        hold.accept(tr("Set Image Map"));
    }
    // Setting or removing a map can change the arrangement, for example from ValueAndMapButton to
    // ValueAndMap, so it is worked out again once the hold is closed.
    updateValue();
}

void KyNumericPropertyWgt::addWidget(QWidget* widget)
{
    d->layout->addWidget(widget, 0);
}

QString KyNumericPropertyWgt::editCaption() const
{
    const KyProperty* first = getFirstProperty();
    const QString label = first ? first->getLabel() : QString();
    return label.isEmpty() ? tr("Unnamed") : label;
}

void KyNumericPropertyWgt::beginPropertyEdit(const char* openWarning)
{
    if (getNumProperties() == 0)
        return;
    d->edit.open(this, openWarning, false);
}

void KyNumericPropertyWgt::finishPropertyEdit()
{
    // An edit whose properties all went during it still closes its hold.
    d->edit.finish(this, editCaption());
}

void KyNumericPropertyWgt::cancelPropertyEdit()
{
    d->edit.cancel(this);
}

std::unique_ptr<KyUndoStackHold> KyNumericPropertyWgt::openLocalHold() const
{
    return d->edit.openLocal();
}

void KyNumericPropertyWgt::acceptLocalHold(std::unique_ptr<KyUndoStackHold>& hold) const
{
    KyPropertyEditHold::acceptLocal(hold, editCaption());
}

void KyNumericPropertyWgt::showEvent(QShowEvent* event)
{
    // The properties may have changed while the editor was hidden, so the arrangement is settled
    // before the base handles the event.
    updateValue();
    KyPropertyWgt::showEvent(event);
}

void KyNumericPropertyWgt::paintEvent(QPaintEvent*)
{
    paintPanel();
}
