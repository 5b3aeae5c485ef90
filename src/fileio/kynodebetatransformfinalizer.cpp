#include "fileio/kynodebetatransformfinalizer.h"

#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "rigging/kymodifier.h"
#include "fileio/kybetatransformdata.h"

#include <QtCore/QHash>

#include <new>
#include <utility>
#include <vector>

struct KyNodeBetaTransformFinalizer::Private
{
    // In the order they were made, and by node.
    std::vector<std::unique_ptr<KyBetaTransformData>> records;
    QHash<const KyNode*, KyBetaTransformData*> byNode;
    bool finished = false;
    bool loopWarned = false;
};

KyNodeBetaTransformFinalizer::KyNodeBetaTransformFinalizer() : d(std::make_unique<Private>()) {}

KyNodeBetaTransformFinalizer::~KyNodeBetaTransformFinalizer() = default;

KyBetaTransformData* KyNodeBetaTransformFinalizer::findRecord(const KyNode* node) const
{
    KyBetaTransformData* record = d->byNode.value(node);
    // A record whose node went belongs to nobody; a new node at the same address gets its own.
    return record && record->node == node ? record : nullptr;
}

KyBetaTransformData* KyNodeBetaTransformFinalizer::addRecord(KyNode* node)
{
    std::unique_ptr<KyBetaTransformData> made(new (std::nothrow) KyBetaTransformData(node));
    if (!made)
        throw QString(QStringLiteral("Out of Memory"));
    KyBetaTransformData* record = made.get();
    d->records.push_back(std::move(made));
    d->byNode.insert(node, record);
    return record;
}

bool KyNodeBetaTransformFinalizer::isFinished() const
{
    return d->finished;
}

bool KyNodeBetaTransformFinalizer::takeLoopWarning()
{
    return !std::exchange(d->loopWarned, true);
}

void KyNodeBetaTransformFinalizer::finalize()
{
    if (d->finished)
        return;
    d->finished = true;
    deleteLater();
    const std::vector<std::unique_ptr<KyBetaTransformData>> records = std::move(d->records);
    d->records.clear();
    d->byNode.clear();
    for (const std::unique_ptr<KyBetaTransformData>& record : records) {
        // Released at once, as the conversion took it out while the file was still being read.
        if (KyModifier* offset = record->objectOffset.data()) {
            if (auto* object = qobject_cast<KyObject*>(offset->getElementParent())) {
                if (kyUndoStack)
                    kyUndoStack->lock();
                object->removeModifier(offset);
                if (kyUndoStack)
                    kyUndoStack->unlock();
            }
        }
        KyNode* node = record->node;
        if (!node || record->keys.isEmpty())
            continue;
        // Each key is written at its own time, so the scene's time is left where it was.
        node->clearAllTransformData();
        for (const KyBetaTransformData::WSKey& key : std::as_const(record->keys))
            node->setWSTransform(key.time, key.pos, key.rot, key.scale);
    }
}
