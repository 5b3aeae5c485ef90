/*
 * Holds what properties have in common: a label, a word of flags, a place in a tree of property
 * groups, and an ordered chain of controllers that the property owns and deletes. Undoable setters
 * push their undo item before they change the state and emit their signal after it. Inserting or
 * removing a controller refreshes two cached answers about the chain before listeners are told. A
 * property whose element has no group tree yet keeps just a path and is placed when its group is
 * first asked for. Loading runs through the same setters, with controllers arriving one by one
 * through setPointer.
 */
#include "base/kyscriptownership.h"
#include "general/kyscriptargument.h"
#include "properties/kyproperty.h"
#include "properties/kyproperty_p.h"

#include "base/kyapp.h"
#include "base/kypropertysettings.h"
#include "base/kyundostack.h"
#include "elements/kyelement.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kycontroller.h"
#include "properties/kyerclink.h"
#include "properties/kynumericproperty.h"
#include "properties/kypropertyattributeundoitem.h"
#include "properties/kypropertyclipboard.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kypropertygroupundoitem.h"
#include "properties/kytpropertyhelpers.h"

#include <new>
#include <utility>

namespace {

// The ids identify sections in stored files, so an existing number must not be changed or reused
// for another purpose.
enum : short {
    kyPropertyLabelSection = 32,
    kyPropertyFlagsSection = 33,
    kyPropertyPathSection = 35,
    kyPropertyControllersSection = 36,
};

// The attribute keys, in the order they are written.
const QLatin1String kyPropertyLabelKey("Label");
const QLatin1String kyPropertyHiddenKey("Hidden");
const QLatin1String kyPropertyPathKey("Path");
const QLatin1String kyPropertyUserPropertyKey("UserProperty");
const QLatin1String kyPropertyCanAnimateKey("CanAnimate");
const QLatin1String kyPropertyLockedKey("Locked");
const QLatin1String kyPropertyManipulatorKey("Manipulator");
const QLatin1String kyPropertyFavoriteKey("Favorite");

// The viewports are told about manipulations only while a main window shows them.
KyViewportMgr* kyPropertyViewportMgr()
{
    // Null without an application object or a main window; beginEdit and finishEdit then have
    // nobody to tell.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

} // namespace

KyProperty::KyProperty() : d(new (std::nothrow) Private)
{
    // The non-throwing new gives null on failure, which is turned into a thrown QString, so a
    // handler for std::bad_alloc does not catch it.
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    // setGroup records an undo item when the stack accepts one. The lock keeps the first placing
    // of a new property from becoming an undo step.
    if (kyUndoStack)
        kyUndoStack->lock();
    setGroup(KyElement::defaultPropertyGroupTree()->getDefaultGroup());
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyProperty::KyProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    setObjectName(name);
    // The label starts out equal to the object name; setLabel later changes the label alone.
    d->label = name;
    if (kyUndoStack)
        kyUndoStack->lock();
    // The flags are written straight into the word here, so construction does not go through
    // evaluationChanged as setFlag does.
    if (canAnimate) {
        d->flags |= CanAnimateFlag;
        followSceneTime(true);
    }
    if (isUserProperty)
        d->flags |= UserPropertyFlag;
    setGroup(KyElement::defaultPropertyGroupTree()->getDefaultGroup());
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyProperty::~KyProperty()
{
    // Sent first, while label, group and controllers are still in place. The subclass parts are
    // already destroyed by now, so a receiver may use the object only as a KyProperty.
    emit propertyDeleted(this);
    // The chain is emptied before its controllers are deleted, so code that looks at the property
    // during their destruction finds no dangling pointers. They are also QObject children of the
    // property, but a deleted child leaves its parent, so the QObject destructor does not delete
    // them again.
    const QList<KyController*> controllers = d->controllers;
    d->controllers.clear();
    qDeleteAll(controllers);
    if (d->group)
        d->group->removeProperty(this);
    d->group = nullptr;
}

unsigned long KyProperty::getFlags() const
{
    return d->flags;
}

// Callers use this after checking that the value differs and before changing it, so a call that
// changes nothing leaves no step on the undo stack.
void KyProperty::recordAttribute(int attribute)
{
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<KyPropertyAttributeUndoItem>(
            this, KyPropertyAttributeUndoItem::Attribute(attribute)));
}

// The flag may combine several bits. Clearing 0x4 in a word of 0x5 leaves 0x1. evaluationChanged
// runs even if the word stays the same.
void KyProperty::setFlag(unsigned int flag, bool onOff)
{
    if (onOff)
        d->flags |= flag;
    else
        d->flags &= ~quint32(flag);
    evaluationChanged();
}

void KyProperty::followSceneTime(bool follow)
{
    // Without a scene there is no time to follow, and the connection handle is left as it is.
    if (!kyScene)
        return;
    // The handle doubles as the record of whether the property is following, which keeps a
    // repeated request from connecting twice.
    if (follow == bool(d->sceneTime))
        return;
    // On disconnecting, the exchange empties the handle, so that a later request to follow is not
    // mistaken for a repeated one.
    if (follow)
        d->sceneTime = connect(kyScene, &KyScene::timeChanged, this, &KyProperty::updateTime);
    else
        disconnect(std::exchange(d->sceneTime, QMetaObject::Connection()));
}

// Replaces the whole word, bits used by subclasses included, and sends none of the signals that
// setHidden or lock send.
void KyProperty::setFlags(unsigned long flags)
{
    const quint32 word = quint32(flags);
    // The exclusive or is nonzero in this bit just when old and new differ in it. If the old word
    // had it and the new one lacks it, the property stops following the scene time.
    if ((word ^ d->flags) & CanAnimateFlag)
        followSceneTime(word & CanAnimateFlag);
    d->flags = word;
    evaluationChanged();
}

void KyProperty::updateTime()
{
    // With no key or a single one the keyed value is the same at all times, so a step of the scene
    // time matters from two keys on.
    if (getNumKeys() >= 2)
        emit currentValueChanged();
}

// ---------------------------------------------------------------------------------------------
// Editing and keys

void KyProperty::beginEdit()
{
    if (!isManipulator())
        return;
    if (KyViewportMgr* viewports = kyPropertyViewportMgr())
        viewports->startManipulation();
}

void KyProperty::finishEdit()
{
    if (!isManipulator())
        return;
    if (KyViewportMgr* viewports = kyPropertyViewportMgr())
        viewports->endManipulation();
}

void KyProperty::cancelEdit()
{
    // The qualified call bypasses virtual dispatch: cancelling ends the manipulation here without
    // running a subclass's finishEdit.
    KyProperty::finishEdit();
}

// There are no keys at this level, so the basic key functions from here on do nothing or answer 0
// or false. The range forms further down are built on them.
void KyProperty::selectKey(int, bool)
{
}

int KyProperty::selectKeys(const KyTimeRange&, bool)
{
    return 0;
}

int KyProperty::selectAllKeys(bool)
{
    return 0;
}

int KyProperty::deleteKeys(int, int)
{
    return 0;
}

int KyProperty::deleteSelectedKeys()
{
    return 0;
}

void KyProperty::deleteAllKeys()
{
}

void KyProperty::lock(bool onOff)
{
    if (isLocked() == onOff)
        return;
    recordAttribute(KyPropertyAttributeUndoItem::Locked);
    setFlag(LockedFlag, onOff);
    emit lockStateChanged();
}

int KyProperty::getNumKeys() const
{
    return 0;
}

// With no keys to bound it the range is the whole time line and not an empty one, so it does not
// tell whether there are keys; hasKeys does.
KyTimeRange KyProperty::getKeyRange() const
{
    return KyTimeRange::wholeTimeLine();
}

KyTimeRange KyProperty::getSelectedKeyRange() const
{
    return KyTimeRange::wholeTimeLine();
}

int KyProperty::getNumSelectedKeys() const
{
    return 0;
}

// 0 is a valid time too, so the answer means nothing unless the index is known to exist.
KyTime KyProperty::getKeyTime(int) const
{
    return 0;
}

// Returns the count and leaves the start argument untouched, which is why callers set it to 0
// beforehand.
int KyProperty::getKeyIndexRange(const KyTimeRange&, int&) const
{
    return 0;
}

bool KyProperty::isKey(KyTime, int&) const
{
    return false;
}

QVariantMap KyProperty::getKeyIndexRange(const KyTimeRange& range) const
{
    int start = 0;
    const int count = getKeyIndexRange(range, start);
    return {{QStringLiteral("count"), count}, {QStringLiteral("start"), start}};
}

// The index entry has a meaning only when isKey is true.
QVariantMap KyProperty::isKey(KyTime tm) const
{
    int index = 0;
    const bool found = isKey(tm, index);
    return {{QStringLiteral("isKey"), found}, {QStringLiteral("index"), index}};
}

bool KyProperty::isKeySelected(int) const
{
    return false;
}

bool KyProperty::hasKeys() const
{
    return getNumKeys() >= 1;
}

int KyProperty::getNumKeys(const KyTimeRange& range) const
{
    int start = 0;
    return getKeyIndexRange(range, start);
}

int KyProperty::deleteKeys(const KyTimeRange& range)
{
    if (!canAnimate() || isLocked())
        return 0;
    int start = 0;
    const int n = getKeyIndexRange(range, start);
    if (n < 1)
        return 0;
    // The index form takes the first and last key, both included: start 3 with 4 keys deletes keys
    // 3 to 6.
    return deleteKeys(start, start + n - 1);
}

void KyProperty::selectKey(int i)
{
    selectKey(i, true);
}

int KyProperty::selectAllKeys()
{
    return selectAllKeys(true);
}

// ---------------------------------------------------------------------------------------------
// Label, flags and places

QString KyProperty::getLabel() const
{
    return d->label;
}

void KyProperty::setLabel(const QString& label)
{
    if (label == d->label)
        return;
    recordAttribute(KyPropertyAttributeUndoItem::Label);
    d->label = label;
    emit labelChanged(label);
}

bool KyProperty::canAnimate() const
{
    return d->flags & CanAnimateFlag;
}

void KyProperty::setCanAnimate(bool onOff)
{
    if (canAnimate() == onOff)
        return;
    // The flag and the scene connection belong together. Changing this bit through setFlag alone
    // would leave the property listening, or not listening, against its flag.
    setFlag(CanAnimateFlag, onOff);
    followSceneTime(onOff);
}

bool KyProperty::isHidden() const
{
    return d->flags & HiddenFlag;
}

void KyProperty::setHidden(bool onOff)
{
    if (isHidden() == onOff)
        return;
    recordAttribute(KyPropertyAttributeUndoItem::Hidden);
    setFlag(HiddenFlag, onOff);
    emit hiddenChanged(onOff);
}

bool KyProperty::isUserProperty() const
{
    return d->flags & UserPropertyFlag;
}

void KyProperty::setIsUserProperty(bool onOff)
{
    // Unlike setHidden, this neither compares with the old state nor records an undo step nor
    // emits a signal of its own.
    setFlag(UserPropertyFlag, onOff);
}

bool KyProperty::isFavorite() const
{
    return d->flags & FavoriteFlag;
}

void KyProperty::setIsFavorite(bool onOff)
{
    setFlag(FavoriteFlag, onOff);
}

bool KyProperty::isManipulator() const
{
    // The bit is stored inverted, so a word without it means a manipulator, and the setter negates
    // its argument to match.
    return !(d->flags & NotManipulatorFlag);
}

void KyProperty::setIsManipulator(bool onOff)
{
    setFlag(NotManipulatorFlag, !onOff);
}

bool KyProperty::isLocked() const
{
    return d->flags & LockedFlag;
}

KyElement* KyProperty::getOwner() const
{
    return d->owner;
}

void KyProperty::setOwner(KyElement* owner)
{
    // Stores the pointer and nothing more: the property stays in its present group until setGroup,
    // setPath or regroup moves it. The owner decides which tree getGroup and setPath use.
    d->owner = owner;
}

KyPropertyGroup* KyProperty::getGroup() const
{
    if (d->deferred) {
        // The owner's hierarchy makes its tree and places every waiting property of it there; a
        // tree that came from a file before this property joined takes it now.
        KyPropertyGroupTree* tree = d->owner ? d->owner->getPropertyGroups() : KyElement::defaultPropertyGroupTree();
        if (d->deferred) {
            // Taking up the postponed place is not an edit, so it must not appear as an undo step,
            // even though it runs through setGroup. That is also why a const getter may do it.
            if (kyUndoStack)
                kyUndoStack->lock();
            const_cast<KyProperty*>(this)->regroup(tree);
            if (kyUndoStack)
                kyUndoStack->unlock();
        }
    }
    return d->group;
}

void KyProperty::setGroup(KyPropertyGroup* group)
{
    if (group == d->group)
        return;
    if (!group) {
        qWarning("NULL group pointer passed to KyProperty::setGroup()");
        return;
    }
    if (kyUndoStack && kyUndoStack->canPushItems()) {
        // Pushed while the old place is still known: the remembered path of a waiting property,
        // else the path of its group, else an empty one.
        kyUndoStack->push(kyPropertyNew<KyPropertyGroupUndoItem>(
            this, d->deferred ? d->deferredPath : d->group ? d->group->getPath() : QString()));
    }
    if (d->group)
        d->group->removeProperty(this);
    // The new group is stored and the waiting ended before addProperty and the signal, so whatever
    // they call back already sees the new place.
    d->group = group;
    d->deferred = false;
    d->deferredPath.clear();
    group->addProperty(this);
    emit groupChanged(group);
}

void KyProperty::forgetGroup(const KyPropertyGroup* group)
{
    // Drops the pointer without calling removeProperty on the group. A group other than the
    // current one is ignored.
    if (d->group == group)
        d->group = nullptr;
}

QString KyProperty::getPath() const
{
    if (d->deferred)
        getGroup();
    if (!d->group)
        return QStringLiteral("/");
    // A group path of Pose/Head is returned as /Pose/Head. The undo item and regroup use the
    // group's path without this slash, so getPropertyGroup is handed both forms.
    return QLatin1Char('/') + d->group->getPath();
}

void KyProperty::setPath(const QString& path)
{
    // From here on the property keeps its place in a real tree.
    if (d->deferred)
        getGroup();
    if (!d->group) {
        qWarning("NULL property group in KyProperty::setPath()");
        return;
    }
    KyPropertyGroupTree* tree = d->owner ? d->owner->getPropertyGroups()
                                         : KyElement::defaultPropertyGroupTree();
    setGroup(tree->getPropertyGroup(path));
}

KyPropertyGroupTree* kyPropertyWaitingPlace()
{
    // Made on first use and kept for the life of the program. It serves as a marker: regroup
    // compares against its address and puts no property into it.
    static KyPropertyGroupTree* const waiting = kyPropertyNew<KyPropertyGroupTree>(nullptr);
    return waiting;
}

void KyProperty::regroup(KyPropertyGroupTree* tree)
{
    if (!tree) {
        qWarning("NULL pointer passed to KyProperty::regroup()");
        return;
    }
    // The element that lists the property has no tree yet. The property leaves its group and
    // keeps the group's path, to take its place once the element's tree is made (at the first
    // getGroup, or when the element makes its tree).
    if (tree == kyPropertyWaitingPlace()) {
        // A property that already waits has no group, so repeating this would replace its
        // remembered path with an empty one.
        if (!d->deferred)
            waitForTree(d->group ? d->group->getPath() : QString());
        return;
    }
    // The property moves to the same path in the new tree: the remembered path if it was waiting,
    // otherwise that of the group it is leaving.
    setGroup(tree->getPropertyGroup(d->deferred ? d->deferredPath : d->group ? d->group->getPath() : QString()));
}

// Pushes no undo item and emits no signal. setGroup ends the waiting and clears the path again.
void KyProperty::waitForTree(const QString& path)
{
    d->deferredPath = path;
    if (d->group)
        d->group->removeProperty(this);
    d->group = nullptr;
    d->deferred = true;
}

// ---------------------------------------------------------------------------------------------
// Controllers

int KyProperty::getNumControllers() const
{
    return int(d->controllers.size());
}

KyController* KyProperty::getController(int i) const
{
    // An index outside the chain gives null.
    return d->controllers.value(i);
}

bool KyProperty::hasControllers() const
{
    // A cached answer, as is replacesValue; updateControllerState and removeAllControllers keep
    // both in line with the chain.
    return d->hasControllers;
}

bool KyProperty::replacesValue() const
{
    return d->replacesValue;
}

QListIterator<KyController*> KyProperty::controllerListIterator() const
{
    // The iterator holds its own copy of the list, so it keeps its order if the chain changes, but
    // it does not keep a removed controller alive. controllerList returns the live list instead.
    return QListIterator<KyController*>(d->controllers);
}

const QList<KyController*>& KyProperty::controllerList() const
{
    return d->controllers;
}

QObjectList KyProperty::getControllerList() const
{
    QObjectList list;
    list.reserve(d->controllers.size());
    for (KyController* c : std::as_const(d->controllers))
        list.append(c);
    return list;
}

void KyProperty::emitControllerChange()
{
    // The cached state comes first, because a listener may evaluate the property from within these
    // signals.
    updateControllerState();
    emit currentValueChanged();
    emit valueChanged(KyTimeRange::wholeTimeLine());
}

void KyProperty::insertController(KyController* c, int index)
{
    if (!c) {
        qWarning("NULL pointer passed to KyProperty::insertController()");
        return;
    }
    // A controller has one owner that deletes it: it cannot sit twice in a chain, nor in two.
    if (d->controllers.contains(c) || qobject_cast<KyProperty*>(c->parent())) {
        qWarning("Controller already in use passed to KyProperty::insertController()");
        return;
    }
    connect(c, &KyController::currentValueChanged, this, &KyProperty::currentValueChanged);
    // In a chain of two, index 1 inserts between them, while 2, 5 and -1 all append.
    if (index >= 0 && index <= d->controllers.size())
        d->controllers.insert(index, c);
    else
        d->controllers.append(c);
    // The parent is also the mark of being in use that the check above looks for.
    c->setParent(this);
    KyScriptOwnership::take(c);
    emitControllerChange();
}

void KyProperty::removeController(KyController* c)
{
    if (!c)
        return;
    // Deletes the controller, so the caller's pointer is invalid afterwards. One that is not in
    // this chain is not deleted, though the change signals are still sent.
    if (d->controllers.removeOne(c))
        delete c;
    emitControllerChange();
}

void KyProperty::removeController(int index)
{
    if (index >= 0 && index < d->controllers.size())
        removeController(d->controllers.at(index));
}

void KyProperty::removeController(KyProperty* prop)
{
    for (KyController* c : std::as_const(d->controllers)) {
        auto* link = qobject_cast<KyERCLink*>(c);
        // Removes at most one controller, the first link that has prop as a source. The return is
        // needed because removal alters the list this loop is walking.
        if (link && link->hasSource(prop)) {
            removeController(c);
            return;
        }
    }
}

void KyProperty::removeAllControllers()
{
    // As in the destructor, the chain is emptied before the controllers are deleted.
    const QList<KyController*> controllers = d->controllers;
    d->controllers.clear();
    qDeleteAll(controllers);
    // An empty chain settles both answers, so they are set directly instead of being worked out by
    // updateControllerState.
    d->hasControllers = false;
    d->replacesValue = false;
    evaluationChanged();
    emit currentValueChanged();
    emit valueChanged(KyTimeRange::wholeTimeLine());
}

bool KyProperty::moveControllerToIndex(int curIdx, int newIdx)
{
    const int count = int(d->controllers.size());
    if (curIdx < 0 || curIdx >= count)
        return false;
    // The destination is clamped while a bad source index is refused. In a chain of four, 9
    // becomes 3 and -2 becomes 0. A controller already at its destination counts as success.
    if (newIdx < 0)
        newIdx = 0;
    else if (newIdx >= count)
        newIdx = count - 1;
    if (newIdx == curIdx)
        return true;
    d->controllers.move(curIdx, newIdx);
    return true;
}

bool KyProperty::moveControllertoIndex(KyController* c, int newIdx)
{
    // indexOf gives -1 for a controller outside the chain, which the index form answers with
    // false.
    return moveControllerToIndex(int(d->controllers.indexOf(c)), newIdx);
}

void KyProperty::updateControllerState()
{
    d->hasControllers = !d->controllers.isEmpty();
    d->replacesValue = false;
    // One replacing controller is enough, wherever it stands in the chain, so the search stops at
    // the first.
    for (const KyController* c : std::as_const(d->controllers)) {
        if (c->effect() == KyController::ReplaceValue) {
            d->replacesValue = true;
            break;
        }
    }
    evaluationChanged();
}

// ---------------------------------------------------------------------------------------------
// Attributes, clipboard and file sections

void KyProperty::setAttributes(const QVariant& settings)
{
    // The settings are applied only if the script's argument yields an object; otherwise the
    // property stays unchanged.
    if (auto* source = KyScriptArgument::object<KyPropertySettings>(settings, this, "KyProperty::setAttributes"))
        setAttributes(*source);
}

void KyProperty::getAttributes(const QVariant& settings) const
{
    if (auto* target = KyScriptArgument::object<KyPropertySettings>(settings, this, "KyProperty::getAttributes"))
        getAttributes(*target);
}

void KyProperty::getAttributes(KyPropertySettings& settings) const
{
    settings.setStringValue(kyPropertyLabelKey, getLabel());
    settings.setBoolValue(kyPropertyHiddenKey, isHidden());
    settings.setStringValue(kyPropertyPathKey, getPath());
    settings.setBoolValue(kyPropertyUserPropertyKey, isUserProperty());
    settings.setBoolValue(kyPropertyCanAnimateKey, canAnimate());
    settings.setBoolValue(kyPropertyLockedKey, isLocked());
    settings.setBoolValue(kyPropertyManipulatorKey, isManipulator());
    settings.setBoolValue(kyPropertyFavoriteKey, isFavorite());
}

void KyProperty::setAttributes(const KyPropertySettings& settings)
{
    // Each lookup falls back on the current value, so a key missing from the settings leaves that
    // attribute alone.
    setLabel(settings.getStringValue(kyPropertyLabelKey, getLabel()));
    setHidden(settings.getBoolValue(kyPropertyHiddenKey, isHidden()));
    // Asking for the current path as the fallback makes a waiting property take its place in a
    // tree first.
    setPath(settings.getStringValue(kyPropertyPathKey, getPath()));
    setIsUserProperty(settings.getBoolValue(kyPropertyUserPropertyKey, isUserProperty()));
    setCanAnimate(settings.getBoolValue(kyPropertyCanAnimateKey, canAnimate()));
    lock(settings.getBoolValue(kyPropertyLockedKey, isLocked()));
    setIsManipulator(settings.getBoolValue(kyPropertyManipulatorKey, isManipulator()));
    setIsFavorite(settings.getBoolValue(kyPropertyFavoriteKey, isFavorite()));
}

KyPropertyClipboard* KyProperty::copyToClipboard() const
{
    return kyPropertyNew<KyPropertyClipboard>();
}

void KyProperty::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPropertyLabelSection: {
        QString label;
        // The read functions return 0 on success; after a failed read the property keeps what it
        // had.
        if (file->readString(label) == 0)
            setLabel(label);
        break;
    }
    case kyPropertyFlagsSection: {
        unsigned long flags = 0;
        if (file->readULong(flags) == 0)
            setFlags(flags);
        break;
    }
    case kyPropertyPathSection: {
        QString path;
        if (file->readString(path) == 0)
            setPath(path);
        break;
    }
    case kyPropertyControllersSection:
        // The loop ends at the first nonzero result. The controllers reach the chain later through
        // setPointer.
        while (file->readPointer() == 0) {
        }
        break;
    default:
        KyBase::loadSection(file, sectionId);
        break;
    }
}

void KyProperty::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyPropertyControllersSection) {
        KyBase::setPointer(file, sectionId, pointerId, target);
        return;
    }
    // Appending rebuilds the chain in the order in which the pointers arrive. A null is turned
    // away by insertController with a warning.
    insertController(kyPropertyCast<KyController>(target, "KyController"), -1);
}

void KyProperty::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->writeStringSection(kyPropertyLabelSection, d->label);
    file->writeULongSection(kyPropertyFlagsSection, d->flags);
    if (d->hasControllers) {
        file->startSection(kyPropertyControllersSection);
        // Written first to last, since the order of a chain is part of its meaning. The id is 0
        // throughout because setPointer does not use it for controllers.
        for (const KyController* c : std::as_const(d->controllers))
            file->writePointer(c, 0);
        file->endSection();
    }
}
