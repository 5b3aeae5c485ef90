/*
 * Adds a weakly held scene node and a flag for needing one to a float property. Changes by callers
 * and by the node's removal go through setNode(), which records an undo item, rebinds and emits;
 * loading uses bind() alone, which does neither. bind() keeps the connections in step with the
 * node held, so the binding should be replaced only through it.
 */
#include "properties/kynumericnodeproperty.h"

#include "base/kypropertysettings.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kynnpropertyclipboard.h"
#include "properties/kynumericnodeundo.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QPointer>

namespace {

constexpr short kyNumericNodePropertyNodeSection = 96;

const QLatin1String kyNumericNodePropertyNeedsNodeKey("NeedsNode");

} // namespace

struct KyNumericNodeProperty::Private
{
    // Weak, so that a node deleted while bound leaves the binding null.
    QPointer<KyNode> node;
    bool mustHaveNode = false;
};

KyNumericNodeProperty::KyNumericNodeProperty() : d(kyPropertyNew<Private>()) {}

KyNumericNodeProperty::KyNumericNodeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                                             float defaultValue)
    : KyFloatProperty(name, canAnimate, isUserProperty, defaultValue)
    , d(kyPropertyNew<Private>())
{
}

KyNumericNodeProperty::~KyNumericNodeProperty() = default;

QString KyNumericNodeProperty::getWidgetClass() const
{
    return QStringLiteral("KyNumericNodePropertyWgt");
}

bool KyNumericNodeProperty::isInvalidWithoutNode() const
{
    return d->mustHaveNode;
}

KyNode* KyNumericNodeProperty::getNode() const
{
    return d->node.data();
}

void KyNumericNodeProperty::bind(KyNode* node)
{
    // The old node's signals are cut off first; otherwise its later removal would clear the
    // binding to the new node.
    if (d->node)
        disconnect(d->node.data(), nullptr, this, nullptr);
    d->node = node;
    if (!node)
        return;
    connect(node, &KyNode::removed, this, &KyNumericNodeProperty::nodeRemoved);
    connect(node, &QObject::destroyed, this, &KyNumericNodeProperty::nodeDestroyed);
}

void KyNumericNodeProperty::setNode(KyNode* node)
{
    if (node == d->node)
        return;
    // The item reads the bound node in its constructor, so it must be made before bind() replaces
    // that node.
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<KyNumericNodeUndo>(this));
    bind(node);
    emit nodeChanged(node);
    emit currentValueChanged();
}

void KyNumericNodeProperty::nodeRemoved()
{
    // The node still exists here, so going through setNode() lets an undo bind it again.
    setNode(nullptr);
}

void KyNumericNodeProperty::nodeDestroyed()
{
    // The binding is already null; nothing is recorded, as there is no node to bring back.
    emit nodeChanged(nullptr);
    // setNode(nullptr) could not do this: it would find null already bound and return without a
    // signal.
    emit currentValueChanged();
}

void KyNumericNodeProperty::setMustHaveNode(bool onOff)
{
    if (onOff == d->mustHaveNode)
        return;
    d->mustHaveNode = onOff;
    emit invalidWithoutNodeChanged(onOff);
}

void KyNumericNodeProperty::copyFrom(KyProperty* src)
{
    KyFloatProperty::copyFrom(src);
    // The class check makes the cast below valid; a plain float source gives only its base part.
    if (!src || src == this || !src->inherits("KyNumericNodeProperty"))
        return;
    auto* source = static_cast<KyNumericNodeProperty*>(src);
    setNode(source->getNode());
    setMustHaveNode(source->isInvalidWithoutNode());
}

KyPropertyClipboard* KyNumericNodeProperty::copyToClipboard() const
{
    return kyPropertyNew<KyNNPropertyClipboard>(this);
}

void KyNumericNodeProperty::getAttributes(KyPropertySettings& settings) const
{
    KyFloatProperty::getAttributes(settings);
    settings.setBoolValue(kyNumericNodePropertyNeedsNodeKey, d->mustHaveNode);
}

void KyNumericNodeProperty::setAttributes(const KyPropertySettings& settings)
{
    KyFloatProperty::setAttributes(settings);
    // The current flag is the default, so settings without the key change nothing.
    setMustHaveNode(settings.getBoolValue(kyNumericNodePropertyNeedsNodeKey, d->mustHaveNode));
}

void KyNumericNodeProperty::save(KyOutFile* file) const
{
    KyFloatProperty::save(file);
    file->startSection(kyNumericNodePropertyNodeSection);
    // Flag first, then pointer: loadSection() reads them in this order.
    file->writeBool(d->mustHaveNode);
    file->writePointer(d->node.data(), 0);
    file->endSection();
}

void KyNumericNodeProperty::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyNumericNodePropertyNodeSection) {
        KyFloatProperty::loadSection(file, sectionId);
        return;
    }
    // Read straight into the field, without invalidWithoutNodeChanged(); the node itself arrives
    // later in setPointer().
    file->readBool(d->mustHaveNode);
    file->readPointer();
}

void KyNumericNodeProperty::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyNumericNodePropertyNodeSection)
        bind(kyPropertyCast<KyNode>(target, "KyNode"));
    else
        KyFloatProperty::setPointer(file, sectionId, pointerId, target);
}
