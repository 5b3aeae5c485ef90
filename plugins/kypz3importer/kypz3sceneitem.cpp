/*
 * Gathers the materials of one item without repeats, looks them up by name, and swaps a shared
 * material for a copy that belongs to the item alone. The constructor fills the list from the node
 * and, for a skeleton, from its bones; findMaterial first indexes whatever was appended since the
 * last lookup. makeMaterialCopy runs copyShapeMaterials on the node or on each bone and then looks
 * the name up again. The list, the map of copies and the index have to change together, because
 * the index holds positions in the list.
 */
#include "kypz3sceneitem.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "shapes/kyshape.h"

#include <QtCore/QSet>

#include <new>

namespace {

// The caller passes the same set for every node of an item, so a material used by several bones
// enters the list once. A null node, or one without an object, adds nothing.
void kyPz3CollectMaterials(const KyNode* node, QSet<const KyMaterial*>& seen,
                           KyTArray<KyTSharedPointer<KyMaterial>>& materials)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return;
    for (int i = 0; i < object->getNumShapes(); ++i) {
        const KyShape* shape = object->getShape(i);
        for (int m = 0; shape && m < shape->getNumMaterials(); ++m) {
            KyMaterial* material = shape->getMaterial(m);
            if (material && !seen.contains(material)) {
                seen.insert(material);
                materials.append(KyTSharedPointer<KyMaterial>(material));
            }
        }
    }
}

} // namespace

KyPz3SceneItem::KyPz3SceneItem(KyNode* itemNode, bool figure, bool made)
    : node(itemNode)
    , figureOrPreExisting(figure)
    , madeByImport(made)
{
    QSet<const KyMaterial*> seen;
    kyPz3CollectMaterials(node, seen, materials);
    if (auto* skeleton = qobject_cast<KySkeleton*>(node)) {
        QList<KyBone*> bones;
        skeleton->getAllBones(bones);
        for (const KyBone* bone : std::as_const(bones))
            kyPz3CollectMaterials(bone, seen, materials);
    }
}

// Only the tail is indexed: with 5 materials of which 3 are indexed, positions 3 and 4 are read.
// Null entries are passed over but still counted.
KyTSharedPointer<KyMaterial> KyPz3SceneItem::findMaterial(const QString& materialName) const
{
    // Lookups come per actor and per group shape; the index keeps them from walking the list.
    for (; m_indexedCount < materials.count(); ++m_indexedCount) {
        const KyMaterial* material = materials[m_indexedCount];
        if (material)
            m_materialIndex.insert(material->objectName(), m_indexedCount);
    }
    const auto found = m_materialIndex.constFind(materialName);
    if (found != m_materialIndex.constEnd())
        return materials[found.value()];
    // The second call asks for "default", which cannot get here again, so the recursion ends after
    // one step.
    if (materialName == QLatin1String("Preview"))
        return findMaterial(QStringLiteral("default"));
    return nullptr;
}

void KyPz3SceneItem::copyShapeMaterials(KyNode* target, KyMaterial* material)
{
    KyObject* object = target->getObject();
    if (!object)
        return;
    for (int i = 0; i < object->getNumShapes(); ++i) {
        KyShape* shape = object->getShape(i);
        if (!shape)
            continue;
        // The first shape that gets here makes the copy; later shapes, and later bones of the same
        // item, find it in materialCopies and share it.
        KyTSharedPointer<KyMaterial> copy = materialCopies.value(material);
        if (!copy) {
            auto* made = new (std::nothrow) KyDefaultMaterial;
            if (!made)
                throw QStringLiteral("Out of Memory");
            copy = KyTSharedPointer<KyMaterial>(made);
            // The copy takes over the object name, since makeMaterialCopy finds it by that name
            // afterwards.
            made->setName(material->objectName().toUtf8().constData());
            made->setLabel(material->getLabel());
            made->copyFrom(material);
            materialCopies.insert(material, copy);
            // The list keeps the original's name once, now for the copy.
            const int at = materials.find(KyTSharedPointer<KyMaterial>(material));
            if (at >= 0)
                materials.removeByIndex(at, 1);
            if (materials.find(copy) < 0)
                materials.append(copy);
            // Removing an entry moves the later ones down: taking A out of A, B, C puts B at 0
            // instead of 1. The index is therefore emptied and the count set to 0, so that the
            // next lookup rebuilds it whole.
            m_materialIndex.clear();
            m_indexedCount = 0;
        }
        shape->replaceMaterial(material, copy);
    }
}

// For a skeleton only the shapes of its bones are changed. A null argument, or a plain node
// without an object, gives null and leaves the list as it was.
KyTSharedPointer<KyMaterial> KyPz3SceneItem::makeMaterialCopy(KyNode* target, KyMaterial* material)
{
    if (!target || !material)
        return nullptr;
    // The original may only live on in the list this call changes.
    const KyTSharedPointer<KyMaterial> keep(material);
    const QString materialName = material->objectName();
    if (auto* skeleton = qobject_cast<KySkeleton*>(target)) {
        QList<KyBone*> bones;
        skeleton->getAllBones(bones);
        for (KyBone* bone : std::as_const(bones))
            copyShapeMaterials(bone, material);
        return findMaterial(materialName);
    }
    if (!target->getObject())
        return nullptr;
    copyShapeMaterials(target, material);
    return findMaterial(materialName);
}
