/*
 * Walks from a scene node to its object, its shapes and their materials, and collects each
 * material once. selectionRoot picks the node to start from; gather runs the walk on it and, when
 * it is a skeleton, on its bones as well; pointers turns the result into plain pointers. Those
 * plain pointers hold no share in the materials, so the list they came from should outlive them.
 */
#include "kypresetmaterials.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "render/kymaterial.h"
#include "rigging/kymorph.h"
#include "shapes/kyshape.h"

namespace {

// Materials are compared by address, so two with equal settings both go in. A class name is noted
// only together with a material added here; one that the list held before adds no name, so a
// caller that wants every name starts both lists empty.
void kyGatherNode(const KyNode* node, KyPresetMaterials::List& materials, QStringList* classNames, bool selectedOnly)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    for (int i = 0; object && i < object->getNumShapes(); ++i) {
        const KyShape* shape = object->getShape(i);
        if (!shape)
            continue;
        const int count = selectedOnly ? shape->getNumSelectedMaterials() : shape->getNumMaterials();
        for (int j = 0; j < count; ++j) {
            KyMaterial* material = selectedOnly ? shape->getSelectedMaterial(j) : shape->getMaterial(j);
            if (!material)
                continue;
            bool held = false;
            for (const KyTSharedPointer<KyMaterial>& known : materials)
                held = held || known.getPointer() == material;
            if (held)
                continue;
            materials.append(KyTSharedPointer<KyMaterial>(material));
            const QString className = QString::fromLatin1(material->metaObject()->className());
            if (classNames && !classNames->contains(className))
                classNames->append(className);
        }
    }
}

} // namespace

KyNode* KyPresetMaterials::selectionRoot()
{
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (node && qobject_cast<KyBone*>(node))
        node = node->getSkeleton();
    return node;
}

void KyPresetMaterials::gather(KyNode* root, List& materials, QStringList* classNames, bool selectedOnly)
{
    kyGatherNode(root, materials, classNames, selectedOnly);
    auto* skeleton = qobject_cast<KySkeleton*>(root);
    if (!skeleton)
        return;
    QList<KyBone*> bones;
    skeleton->getAllBones(bones);
    for (const KyBone* bone : bones)
        kyGatherNode(bone, materials, classNames, selectedOnly);
}

QList<KyMaterial*> KyPresetMaterials::pointers(const List& materials)
{
    QList<KyMaterial*> list;
    for (const KyTSharedPointer<KyMaterial>& material : materials)
        list.append(material.getPointer());
    return list;
}

// Looks at the objects of the bones, not at one on the skeleton node itself, and stops at the
// first morph.
bool KyPresetMaterials::hasMorphs(const KyNode* skeleton)
{
    const auto* figure = qobject_cast<const KySkeleton*>(skeleton);
    if (!figure)
        return false;
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    for (const KyBone* bone : bones) {
        const KyObject* object = bone->getObject();
        for (int i = 0; object && i < object->getNumModifiers(); ++i) {
            if (qobject_cast<const KyMorph*>(object->getModifier(i)))
                return true;
        }
    }
    return false;
}
