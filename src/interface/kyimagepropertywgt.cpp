/*
 * Ties one image menu to the list of properties kept by the base class. A property's change signal
 * leads to refresh(), which shows the common image or marks the menu as mixed; the menu's
 * selectionChanged leads to changeImage(), which writes the image to every property. The circle
 * ends there, because refresh() sets the menu through calls that do not emit selectionChanged.
 */
#include "interface/kyimagepropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "interface/kyimagemenu.h"
#include "properties/kyimageproperty.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <new>

struct KyImagePropertyWgt::Private
{
    KyImageMenu* menu = nullptr;
};

KyImagePropertyWgt::KyImagePropertyWgt(QWidget* parent, const char* name)
    : KyBasicPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->menu = new (std::nothrow) KyImageMenu(this, "images");
    if (!d->menu)
        throw QStringLiteral("Out of Memory");
    d->menu->setFixedHeight(KyStyle::metric(KyStyle::PropertyControlHeight, this));
    addWidget(d->menu);
    connect(d->menu, &KyImageMenu::selectionChanged, this, &KyImagePropertyWgt::changeImage);
}

KyImagePropertyWgt::~KyImagePropertyWgt() = default;

KyImageMenu* KyImagePropertyWgt::getImageMenu() const
{
    return d->menu;
}

unsigned int KyImagePropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyImagePropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // The static casts in refresh() and changeImage() rest on this check.
    if (!qobject_cast<KyImageProperty*>(prop)) {
        qWarning("Illegal property type passed to KyImagePropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const unsigned int result = KyBasicPropertyWgt::addProperty(prop);
    // Zero means the base took the property; only then is it connected and shown.
    if (result == 0) {
        connect(prop, &KyProperty::currentValueChanged, this, &KyImagePropertyWgt::propertyChangeNotify);
        refresh();
    }
    return result;
}

void KyImagePropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyBasicPropertyWgt::removeAllProperties();
    refresh();
}

bool KyImagePropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Image);
}

void KyImagePropertyWgt::showEvent(QShowEvent* event)
{
    refresh();
    KyBasicPropertyWgt::showEvent(event);
}

void KyImagePropertyWgt::propertyChangeNotify()
{
    refresh();
}

void KyImagePropertyWgt::refresh()
{
    // A refresh left out here is made up for by showEvent().
    if (isExplicitlyHidden())
        return;
    const auto* first = static_cast<const KyImageProperty*>(getFirstProperty());
    if (!first) {
        d->menu->selectImage(nullptr);
        return;
    }
    const KyTexture* image = first->getValue();
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
        // Pointers are compared, not pictures: with the values A, A, B the loop stops at the third
        // and the menu reads "<Multiple>".
        if (static_cast<const KyImageProperty*>(it.next())->getValue() != image) {
            d->menu->setIndeterminate();
            return;
        }
    }
    d->menu->selectImage(image);
}

void KyImagePropertyWgt::changeImage(const KyTexture* image)
{
    if (getNumProperties() == 0)
        return;
    {
        // The inner block destroys the hold before the scene is updated. A change signal during
        // the loop runs refresh(), so the menu can read "<Multiple>" until the last property has
        // the new image.
        KyUndoStackHold hold;
        for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();)
            static_cast<KyImageProperty*>(it.next())->setValue(image);
        hold.accept(tr("Set Image Property"));
    }
    if (kyScene)
        kyScene->update();
}
