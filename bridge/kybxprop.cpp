#include "kybxprop.h"

#include "kybxmaterial.h"
#include "kybxnode.h"
#include "kybxpolymesh.h"

#include "elements/kynode.h"
#include "shapes/kygeometry.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"

KyBxProp::KyBxProp(KyNode* node)
    : KyBxPlacedNode(node), m_shape(KyBxNode::currentShape(node)),
      m_geometry(KyBxNode::geometry(m_shape))
{
}

// Taken when first asked: nothing a host can do between the prop's creation and this call
// changes the label, and a walk over many props that reads only their meshes copies no texts.
const unsigned short* KyBxProp::getLabel()
{
    return kyBxGuard<const unsigned short*>(nullptr, [this]() {
        if (!m_labelTaken) {
            m_label = KyBxNode::labelOrName(m_node);
            m_labelTaken = true;
        }
        return KyBxNode::utf16(m_label);
    });
}

IKyBxPolyMesh* KyBxProp::getPolyMesh()
{
    return kyBxGuard<IKyBxPolyMesh*>(nullptr, [this]() -> IKyBxPolyMesh* {
        auto* mesh = qobject_cast<KyPolyMesh*>(m_geometry);
        return mesh ? kyBxMake<KyBxPolyMesh>(mesh) : nullptr;
    });
}

int KyBxProp::getNumMaterials()
{
    return kyBxGuard(0, [this]() { return m_shape ? m_shape->getNumMaterials() : 0; });
}

IKyBxMaterial* KyBxProp::getMaterial(int index)
{
    return kyBxGuard<IKyBxMaterial*>(nullptr, [&]() { return KyBxMaterial::make(m_shape, index); });
}

