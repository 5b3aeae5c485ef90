// The scene's box and the images in use.
#include "elements/kyscene.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

namespace {

// The object, visibility and shadow tests come first and hold for lights and cameras too, so
// KyIncludeLightsFlag alone does not let in a hidden light.
bool kySceneBoxTakes(const KyNode* node, int flags)
{
    if (!node->getObject())
        return false;
    if (!node->isVisible() && !(flags & KyScene::KyIncludeNonVisibleFlag))
        return false;
    if (!node->castsShadow() && !(flags & KyScene::KyIncludeNonShadowersFlag))
        return false;
    if (node->inherits("KyLight"))
        return flags & KyScene::KyIncludeLightsFlag;
    if (node->inherits("KyCamera"))
        return flags & KyScene::KyIncludeCamerasFlag;
    return true;
}

} // namespace

KyBox3 KyScene::getBoundingBox(int flags) const
{
    // Compared with the whole mask, because a plain nonzero test would let one shared bit skip
    // every check. When it matches, nodes without an object count as well.
    const bool all = (flags & KyIncludeAllFlag) == KyIncludeAllFlag;
    KyBox3 box;
    for (QListIterator<KyNode*> it = nodeListIterator(); it.hasNext();) {
        KyNode* node = it.next();
        if (all || kySceneBoxTakes(node, flags))
            box.include(node->getWSBoundingBox());
    }
    return box;
}

// The same list is handed to each material in turn and is not cleared here. Nodes without an
// object or current shape, and null materials, are passed over.
void KyScene::getActiveImages(QList<KyTSharedPointer<KyTexture>>& list) const
{
    for (QListIterator<KyNode*> it = nodeListIterator(); it.hasNext();) {
        const KyObject* object = it.next()->getObject();
        const KyShape* shape = object ? object->getCurrentShape() : nullptr;
        if (!shape)
            continue;
        for (int i = 0; i < shape->getNumMaterials(); ++i) {
            if (const KyMaterial* mat = shape->getMaterial(i))
                mat->getAllMaps(list);
        }
    }
}
