/*
 * Gives numeric properties their controller chain, a link between a master and a slave, and their
 * clamp, axis and map settings. The settings and the link role live in the base's flag word; the
 * texture and the link pointers are held here. A link is a pointer on both ends plus MasterFlag on
 * one, so both ends must change together. Loading goes in steps: loadSection() reads, setPointer()
 * receives the objects, and postLoadFile() joins two ends only if they agree.
 */
#include "properties/kynumericproperty.h"

#include "base/kyapp.h"
#include "base/kypropertysettings.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyerclink.h"
#include "properties/kynumericcontroller.h"
#include "properties/kypendinglinks.h"
#include "properties/kypropertyclipboard.h"
#include "properties/kypropertylink.h"
#include "properties/kytpropertyhelpers.h"
#include "properties/numericpropertyclampedundoitem.h"
#include "properties/numericpropertymapundoitem.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QFile>

#include <new>
#include <utility>

namespace {

// save() writes these numbers and loadSection() matches them, so changing one leaves existing
// files unread. Sections 36 and 49 are not written by save() here, but setPointer() still takes
// their pointers.
enum : short {
    kyNumericPropertyControllersSection = 36,
    kyNumericPropertyMapSection = 48,
    kyNumericPropertyLegacyLinkSection = 49,
    kyNumericPropertyLinkSection = 50,
};

// Settings are looked up by these exact texts, so respelling one, "Mapable" included, would make
// settings with the old spelling go unnoticed.
const QLatin1String kyNumericPropertyInterestKey("XYZInterest");
const QLatin1String kyNumericPropertyClampedKey("Clamped");
const QLatin1String kyNumericPropertyMappableKey("Mapable");
const QLatin1String kyNumericPropertyNeedMapKey("NeedMap");

// The attribute texts of the axes, by XYZInterest value.
const char* const kyNumericPropertyInterestNames[] = {"None", "X", "Y", "Z"};

} // namespace

struct KyNumericProperty::Private
{
    // Stays held while the property is not mappable; isMapped() and getMapValue() then report no
    // map.
    KyTSharedPointer<KyTexture> map;
    // A slave's master, or a master's slave.
    KyNumericProperty* link = nullptr;
    // The other end a file named, until both ends agree once the file is read.
    KyNumericProperty* readLink = nullptr;
};

KyNumericProperty::KyNumericProperty() : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
}

KyNumericProperty::KyNumericProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : KyProperty(name, canAnimate, isUserProperty)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
}

KyNumericProperty::~KyNumericProperty()
{
    // The partner is cleared first, while this object still exists, so it is not left pointing at
    // a deleted property.
    if (d->link) {
        d->link->clearLink();
        clearLink();
    }
    if (d->map)
        disconnect(d->map.getPointer(), &KyTexture::drawnDataChanged, this,
                   &KyNumericProperty::currentValueChanged);
}

void KyNumericProperty::setNumericFlag(unsigned int flag, bool onOff)
{
    // The flag is widened before it is inverted: where unsigned long has 64 bits, inverting the
    // 32-bit value would clear the upper half of the word. With flags 5, switching flag 4 off
    // gives 5 & ~4 = 1.
    const unsigned long flags = getFlags();
    setFlags(onOff ? flags | flag : flags & ~static_cast<unsigned long>(flag));
}

bool KyNumericProperty::isNumeric() const
{
    return true;
}

KyPropertyClipboard* KyNumericProperty::copyToClipboard() const
{
    return KyProperty::copyToClipboard();
}

// ---------------------------------------------------------------------------------------------
// Controllers

void KyNumericProperty::insertController(KyNumericController* c, int index)
{
    KyProperty::insertController(c, index);
    // The link goes with its source.
    if (auto* link = qobject_cast<KyERCLink*>(c)) {
        // While a file is being read the source can still be null; postLoadFile() makes the
        // connection then.
        if (KyNumericProperty* source = link->getProperty())
            connect(source, &KyProperty::propertyDeleted, this,
                    qOverload<KyProperty*>(&KyProperty::removeController));
    }
}

// Every controller of a numeric property is a numeric one: insertController takes no other, and
// neither does the reading of the controller section. The chain runs on every evaluation, so it
// does not ask each controller its class again.
double KyNumericProperty::applyControllers(KyTime tm, double value, bool local) const
{
    for (KyController* c : controllerList())
        value = static_cast<KyNumericController*>(c)->apply(value, tm, local);
    return value;
}

double KyNumericProperty::applyControllersInverse(KyTime tm, double value, bool local) const
{
    const QList<KyController*>& chain = controllerList();
    // Walks from the last controller to the first. With one that doubles and then one that adds 1,
    // 3 goes forward to 7, and 7 comes back through 6 to 3. A controller with the default inverse,
    // such as KyNumericExpression, leaves the value as it is. The signed index makes an empty
    // chain start at -1 and skip the loop.
    for (qsizetype i = chain.size() - 1; i >= 0; --i)
        value = static_cast<KyNumericController*>(chain.at(i))->applyInverse(value, tm, local);
    return value;
}

// ---------------------------------------------------------------------------------------------
// Linking

bool KyNumericProperty::isLinked() const
{
    return d->link != nullptr;
}

bool KyNumericProperty::isMaster() const
{
    return getFlags() & MasterFlag;
}

KyNumericProperty* KyNumericProperty::getLinkProperty() const
{
    return d->link;
}

KyNumericProperty* KyNumericProperty::getAnsweringMaster() const
{
    // Set only on a slave. A master gets null although it has a link too, or the two ends would
    // ask each other without end.
    return d->link && !(getFlags() & MasterFlag) ? d->link : nullptr;
}

void KyNumericProperty::linkTo(KyNumericProperty* master)
{
    // Linking to the present partner changes nothing, not even the roles when a master is given
    // its own slave. Null on an unlinked property also ends here; on a linked one it warns below
    // and keeps the link.
    if (master == d->link)
        return;
    if (!master) {
        qWarning("NULL pointer passed to KyNumericProperty::linkTo()");
        return;
    }
    // A slave answering from itself would never return.
    if (master == this) {
        qWarning("Attempt to link a property to itself in KyNumericProperty::linkTo()");
        return;
    }
    // The old link goes whichever end this was, so a master that becomes a slave gives up its own
    // slave.
    if (d->link) {
        d->link->clearLink();
        clearLink();
    }
    // A master has one slave: the one it had goes, so no slave points at a master that no longer
    // knows it.
    if (KyNumericProperty* previous = master->d->link) {
        // The partner may also be a master that this new master was a slave of. Dropping it keeps
        // links in pairs: if B follows C and A links to B, B no longer follows C.
        previous->clearLink();
        master->clearLink();
    }

    // The master's end is set and announced first. A slot on its linked() finds this property not
    // yet linked, and its currentValueChanged() is not passed on, as the connection is made only
    // below.
    master->d->link = this;
    master->setNumericFlag(MasterFlag, true);
    emit master->linked();
    emit master->currentValueChanged();

    d->link = master;
    // From here on a change of the master is announced as a change of the slave as well.
    connect(master, &KyProperty::currentValueChanged, this, &KyProperty::currentValueChanged);
    setNumericFlag(MasterFlag, false);
    evaluationChanged();
    emit linked();
    emit currentValueChanged();
}

void KyNumericProperty::unlink()
{
    if (!d->link)
        return;
    // The partner must be cleared while d->link still names it; clearLink() handles one end only.
    d->link->clearLink();
    clearLink();
}

void KyNumericProperty::clearLink()
{
    // The flag tells which end this is, so it is tested before it is cleared. Only a slave listens
    // to its partner, so only a slave has something to disconnect.
    if (isMaster())
        setNumericFlag(MasterFlag, false);
    else if (d->link)
        disconnect(d->link, nullptr, this, nullptr);
    // Cleared before the signals, so that their receivers already see an unlinked property.
    d->link = nullptr;
    evaluationChanged();
    emit unlinked();
    emit currentValueChanged();
}

void KyNumericProperty::linkNotify()
{
    emit currentValueChanged();
}

// Joins or dissolves the pair a file named, and returns true only when it was dissolved. The end
// that comes first settles it for both.
bool KyNumericProperty::dropMismatchedLink()
{
    // Both ends become linked at once, or neither: a read that stops before the other end is
    // finished must not leave one end pointing at a property that does not point back, which
    // would outlive it.
    KyNumericProperty* other = std::exchange(d->readLink, nullptr);
    // Either no link was read, or the other end came first and has emptied readLink here, or the
    // two are linked already.
    if (!other || d->link == other)
        return false;
    // Both must name each other, neither may have gained a link meanwhile, and exactly one must be
    // the master. If A and B name each other but both carry MasterFlag, the link is dissolved.
    if (other != this && !d->link && !other->d->link && other->d->readLink == this
        && other->isMaster() != isMaster()) {
        other->d->readLink = nullptr;
        // Only the pointers are set, as the roles came with the flags; postLoadFile() connects the
        // slave afterwards.
        d->link = other;
        other->d->link = this;
        evaluationChanged();
        other->evaluationChanged();
        return false;
    }
    qWarning("Mismatched property link read from file in KyNumericProperty::postLoadFile(), the "
             "link is dissolved");
    if (other != this && other->d->readLink == this) {
        // Emptied so that the other end does not warn about the same pair again when its turn
        // comes.
        other->d->readLink = nullptr;
        if (!other->d->link)
            other->clearLink();
    }
    // Clearing also drops a MasterFlag that came with the file. An end that has a different link
    // keeps it.
    if (!d->link)
        clearLink();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Clamping and axis

bool KyNumericProperty::isClamped() const
{
    return getFlags() & ClampedFlag;
}

void KyNumericProperty::setIsClamped(bool onOff)
{
    if (isClamped() == onOff)
        return;
    // Takes the state still in force, so it must come before the flag changes.
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<NumericPropertyClampedUndoItem>(this, isClamped()));
    setNumericFlag(ClampedFlag, onOff);
    emit clampedChanged(onOff);
}

void KyNumericProperty::setXYZInterest(KyNumericProperty::XYZInterest interest)
{
    // The old axis bits go first, so a new axis replaces the old one instead of joining it.
    // NO_INTEREST and an invalid value add nothing back and leave no axis.
    unsigned long flags = getFlags() & ~static_cast<unsigned long>(InterestMask);
    switch (interest) {
    case X_INTEREST:
        flags |= XInterestFlag;
        break;
    case Y_INTEREST:
        flags |= YInterestFlag;
        break;
    case Z_INTEREST:
        flags |= ZInterestFlag;
        break;
    case NO_INTEREST:
        break;
    default:
        qWarning("Invalid interest value passed to KyNumericProperty::setXYZInterest()");
        break;
    }
    setFlags(flags);
}

KyNumericProperty::XYZInterest KyNumericProperty::getXYZInterest() const
{
    const unsigned long flags = getFlags();
    // Should the flags carry more than one axis, X goes before Y and Y before Z.
    if (flags & XInterestFlag)
        return X_INTEREST;
    if (flags & YInterestFlag)
        return Y_INTEREST;
    if (flags & ZInterestFlag)
        return Z_INTEREST;
    return NO_INTEREST;
}

// ---------------------------------------------------------------------------------------------
// Map

bool KyNumericProperty::isInvalidWithoutMap() const
{
    return getFlags() & MustHaveMapFlag;
}

bool KyNumericProperty::isMappable() const
{
    return getFlags() & MappableFlag;
}

bool KyNumericProperty::isMapped() const
{
    return isMappable() && d->map;
}

KyTexture* KyNumericProperty::getMapValue(KyTime) const
{
    return isMappable() ? d->map.getPointer() : nullptr;
}

KyTexture* KyNumericProperty::getMapValue() const
{
    return getMapValue(0);
}

void KyNumericProperty::setIsMappable(bool onOff)
{
    // The map itself is not touched, so one set earlier shows again once the flag returns.
    setNumericFlag(MappableFlag, onOff);
}

void KyNumericProperty::setMustHaveMap(bool onOff)
{
    setNumericFlag(MustHaveMapFlag, onOff);
}

void KyNumericProperty::setMap(const KyTexture* map)
{
    auto* texture = const_cast<KyTexture*>(map);
    if (texture == d->map)
        return;
    // Disconnected while the pointer still names the old texture; otherwise its redraws would go
    // on announcing changes here.
    if (d->map)
        disconnect(d->map.getPointer(), &KyTexture::drawnDataChanged, this,
                   &KyNumericProperty::currentValueChanged);
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<NumericPropertyMapUndoItem>(this, getMapValue()));
    d->map = texture;
    if (texture)
        connect(texture, &KyTexture::drawnDataChanged, this, &KyNumericProperty::currentValueChanged);
    emit mapChanged();
    // The map does not depend on time, so the change covers the whole time line.
    emit valueChanged(KyTimeRange::wholeTimeLine());
    emit currentValueChanged();
}

void KyNumericProperty::setMap(QObject* map)
{
    auto* texture = qobject_cast<KyTexture*>(map);
    // A null object passes on and clears the map; an object of another class leaves the map as it
    // was.
    if (map && !texture) {
        qWarning("Object passed to KyNumericProperty::setMap() is not a texture");
        return;
    }
    setMap(static_cast<const KyTexture*>(texture));
}

void KyNumericProperty::setMap(const QString& imgFile)
{
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    QString name = imgFile;
    // A name that exists as given is used directly. Otherwise the content manager resolves it, and
    // if that fails the user is asked; giving up there keeps the old map.
    if (!QFile::exists(name) && content) {
        name = content->getAbsolutePath(imgFile, true);
        if (name.isEmpty()) {
            QString found;
            if (!KyFileIO::userFindFile(imgFile, found))
                return;
            name = found;
        }
    }
    // Textures are shared through the image manager; without one there is nothing to share.
    KyTexture* texture = images ? images->getImage(name) : nullptr;
    // An image that could not be had keeps the present map rather than clearing it.
    if (texture)
        setMap(texture);
}

void KyNumericProperty::clearMap()
{
    // A map held by a property that is not mappable does not count as mapped, so it stays.
    if (isMapped())
        setMap(static_cast<const KyTexture*>(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Attributes

void KyNumericProperty::getAttributes(KyPropertySettings& settings) const
{
    KyProperty::getAttributes(settings);
    // The enum value is the index, so the name table must keep the order of XYZInterest.
    settings.setStringValue(kyNumericPropertyInterestKey,
                            QLatin1String(kyNumericPropertyInterestNames[getXYZInterest()]));
    settings.setBoolValue(kyNumericPropertyClampedKey, isClamped());
    settings.setBoolValue(kyNumericPropertyMappableKey, isMappable());
    settings.setBoolValue(kyNumericPropertyNeedMapKey, isInvalidWithoutMap());
}

void KyNumericProperty::setAttributes(const KyPropertySettings& settings)
{
    KyProperty::setAttributes(settings);
    const QString interest = settings.getStringValue(kyNumericPropertyInterestKey, QString());
    if (!interest.isEmpty()) {
        // Stays -1 when no name matches, which setXYZInterest() warns about and turns into no
        // axis. "Y" is found at index 2; "y" is not found, as the comparison heeds case.
        XYZInterest axis = XYZInterest(-1);
        for (int i = NO_INTEREST; i <= Z_INTEREST; ++i) {
            if (interest == QLatin1String(kyNumericPropertyInterestNames[i]))
                axis = XYZInterest(i);
        }
        setXYZInterest(axis);
    }
    // The present state is the default in these three, so a missing key changes nothing.
    setIsClamped(settings.getBoolValue(kyNumericPropertyClampedKey, isClamped()));
    setIsMappable(settings.getBoolValue(kyNumericPropertyMappableKey, isMappable()));
    setMustHaveMap(settings.getBoolValue(kyNumericPropertyNeedMapKey, isInvalidWithoutMap()));
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyNumericProperty::save(KyOutFile* file) const
{
    KyProperty::save(file);
    // A map hidden because the property is not mappable is not written and is gone after
    // reloading.
    if (isMappable() && d->map) {
        QString name = d->map->getFilename();
        if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
            name = content->getRelativePath(name, true);
        file->writeStringSection(kyNumericPropertyMapSection, name);
    }
    // Each end writes its partner, and reading needs both to name each other again.
    file->writePointerSection(kyNumericPropertyLinkSection, d->link, 0);
}

void KyNumericProperty::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyNumericPropertyMapSection: {
        QString name;
        // This goes through the search in setMap(), so a missing image can bring up a question to
        // the user during loading.
        if (file->readString(name) == 0 && !name.isEmpty())
            setMap(name);
        break;
    }
    case kyNumericPropertyLegacyLinkSection:
    case kyNumericPropertyLinkSection:
        // The pointer is only read here; the object comes to setPointer() under the same section
        // id.
        file->readPointer();
        break;
    default:
        KyProperty::loadSection(file, sectionId);
        break;
    }
}

void KyNumericProperty::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyNumericPropertyControllersSection) {
        KyController* c = kyPropertyCast<KyController>(target, "KyController");
        // applyControllers() casts without checking, so a controller of another class must not get
        // into the chain.
        if (c && !qobject_cast<KyNumericController*>(c)) {
            qWarning("Controller that is not numeric read from file in KyNumericProperty::setPointer()");
            return;
        }
        insertController(static_cast<KyNumericController*>(c), -1);
        return;
    }
    if (sectionId == kyNumericPropertyLegacyLinkSection) {
        // Anything but a property link is no legacy link and is passed over.
        KyPendingLinks::add(file, this, qobject_cast<KyPropertyLink*>(target));
        return;
    }
    if (sectionId != kyNumericPropertyLinkSection) {
        KyProperty::setPointer(file, sectionId, pointerId, target);
        return;
    }
    // The roles travel in the flag words; the pair is checked once the whole file is read, and
    // made a link only then.
    d->readLink = kyPropertyCast<KyNumericProperty>(target, "KyNumericProperty");
}

void KyNumericProperty::postLoadFile(const KyInFile* file)
{
    KyProperty::postLoadFile(file);
    KyPendingLinks::convertAll(file);
    // The chain was read before the links' sources were known.
    QListIterator<KyController*> it = controllerListIterator();
    while (it.hasNext()) {
        auto* link = qobject_cast<KyERCLink*>(it.next());
        // insertController() has already connected sources known at that time; the unique
        // connection keeps removeController() from being called twice for them.
        if (KyNumericProperty* source = link ? link->getProperty() : nullptr)
            connect(source, &KyProperty::propertyDeleted, this,
                    qOverload<KyProperty*>(&KyProperty::removeController), Qt::UniqueConnection);
    }
    if (dropMismatchedLink())
        return;
    if (KyNumericProperty* other = d->link) {
        // Whichever end gets here makes the connection for the slave, whose link is the master.
        // When the second end repeats it, the unique connection refuses the duplicate.
        KyNumericProperty* slave = isMaster() ? other : this;
        connect(slave->d->link, &KyProperty::currentValueChanged, slave, &KyProperty::currentValueChanged,
                Qt::UniqueConnection);
    }
}
