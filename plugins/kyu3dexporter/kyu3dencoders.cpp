/*
 * Translates models, materials, lights and cameras into U3D blocks and hands them to the output
 * file. Each model, light or view gets one unique name, shared by its node chain and its resource,
 * which is what ties the two together. A mesh is written in two parts: a declaration with its
 * counts, then a continuation built from the same record, so that both agree on them. Blocks are
 * built in unique_ptrs and released into the chain or file that takes them.
 */
#include "kyu3dencoders.h"

#include "kyu3doutfile.h"
#include "kyu3dpolymeshbase.h"
#include "kyu3dsubdmeshbase.h"
#include "u3dcloddeclaration.h"
#include "u3dlight.h"
#include "u3dlightnode.h"
#include "u3dlittexture.h"
#include "u3dmodelnode.h"
#include "u3dmodifierchain.h"
#include "u3dshadingmodifier.h"
#include "u3dview.h"
#include "u3dviewnode.h"

#include "base/kymatrix3.h"
#include "elements/kydistantlight.h"
#include "elements/kypointlight.h"
#include "elements/kyspotlight.h"
#include "properties/kyfloatproperty.h"
#include "render/kymaterial.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"
#include "shapes/kysubdmesh.h"

#include <memory>

namespace KyU3DEncoders {

namespace {

constexpr float kyQuarterTurn = 1.5707963f;

// The node chain of a light or a view, placed where the scene node stands; answers its name.
template <typename NodeBlock>
U3DString declarePlacedNode(KyNode* node, KyU3DOutFile& file)
{
    const U3DString name = file.makeUniqueName(node->objectName());
    auto chain = std::make_unique<U3DModifierChain>(name, U3DModifierChain::NodeChain);
    auto block = std::make_unique<NodeBlock>(name);
    U3DNode::Parent parent;
    // The transform has to be filled in before the parent is added to the block.
    convertedTransform(node, parent.transform);
    block->addParent(parent);
    chain->addModifier(block.release());
    file.addDeclaration(chain.release());
    return name;
}

int uvCount(const KyGeometry* geometry)
{
    // Only a two-float map with a value array counts; anything else gives 0, which declareMesh
    // turns into zero texture layers.
    const KyMap* uvs = geometry->getUVs();
    return uvs && uvs->getType() == KyMap::FLOAT2_MAP && uvs->getPnt2ArrayPtr() ? uvs->getNumValues() : 0;
}

// The declaration in its model-resource chain, and the record its continuation writes from.
U3DClodBase::MeshResource declareMesh(KyU3DOutFile& file, const U3DString& name, KyGeometry* mesh, quint32 faces,
                                      int normals, int shadings)
{
    U3DClodBase::MeshResource r;
    r.name = name;
    r.mesh = mesh;
    r.faceCount = faces;
    // Clamped before the cast, since -1 would become 4294967295 as an unsigned count.
    r.normalCount = quint32(std::max(normals, 0));
    r.texCoordCount = quint32(uvCount(mesh));
    // Without UV values no texture coordinate is indexed; without normals none is declared.
    r.textureLayers = r.texCoordCount > 0 ? 1 : 0;
    auto declaration = std::make_unique<U3DClodDeclaration>(name);
    declaration->meshAttributes = r.normalCount > 0 ? 0 : U3DClodDeclaration::kyExcludeNormals;
    declaration->faceCount = faces;
    declaration->positionCount = quint32(mesh->getNumVertices());
    declaration->normalCount = r.normalCount;
    declaration->texCoordCount = r.texCoordCount;
    // Shadings are numbered from 0, so three material groups give 0, 1 and 2, the positions of the
    // shader lists that encodeModel adds.
    for (int i = 0; i < shadings; ++i)
        declaration->addShading({0, r.textureLayers, quint32(i)});
    auto chain = std::make_unique<U3DModifierChain>(name, U3DModifierChain::ModelResourceChain);
    chain->addModifier(declaration.release());
    file.addDeclaration(chain.release());
    return r;
}

} // namespace

void convertedTransform(const KyNode* node, float out[16])
{
    // Points are row vectors here, with the translation in row 3, so the right-hand factor applies
    // last and turns the whole world placement, translation included.
    const KyMatrix3 m = node->getWSTransform() * KyMatrix3::xRotation(kyQuarterTurn);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            out[4 * row + column] = m.get(row, column);
        // Completes the 4x3 matrix to 4x4: the last column reads 0, 0, 0, 1.
        out[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
    }
}

unsigned int encodePolyMesh(KyU3DOutFile& file, const U3DString& name, KyPolyMesh* mesh)
{
    // Faces are declared as triangles, not polygons, and the normal count is read only when the
    // mesh has normals.
    const U3DClodBase::MeshResource r = declareMesh(file, name, mesh, KyU3DPolyMeshBase::countTriangles(*mesh),
                                                    mesh->getNormalsPtr() ? mesh->getNumNormals() : 0,
                                                    mesh->getNumMaterialGroups());
    file.addContinuation(new KyU3DPolyMeshBase(r));
    return 0;
}

unsigned int encodeSubDMesh(KyU3DOutFile& file, const U3DString& name, KySubDMesh* mesh)
{
    // Each patch counts as two triangles, so 10 patches declare 20 faces. A single shading, number
    // 0, covers the whole mesh.
    const U3DClodBase::MeshResource r = declareMesh(file, name, mesh, 2u * quint32(mesh->getNumPatches()),
                                                    mesh->getNormalsPtr() ? mesh->getNumNormals() : 0, 1);
    file.addContinuation(new KyU3DSubDMeshBase(r));
    return 0;
}

unsigned int encodeMaterial(const U3DString& shaderName, const KyMaterial* material, KyU3DOutFile& file)
{
    auto shader = std::make_unique<U3DLitTexture>(shaderName, file.getMaterialResource(material));
    const KyTexture* color = material->getColorMap();
    const KyTexture* opacity = material->getOpacityMap();
    U3DLitTexture::TextureInfo layer;
    bool loaded = false;
    // With both maps, one combined texture fills the single layer. A colour map alone keeps the
    // layer's default index and alpha, and with neither map loaded stays false and the shader gets
    // no layer.
    if (color && opacity) {
        loaded = file.getColorOpacityTexture(color, opacity, &layer.textureName);
        layer.index = 1;
        layer.alpha = true;
    } else if (opacity) {
        loaded = file.getOpacityTexture(opacity, &layer.textureName);
        layer.index = 1;
        layer.alpha = true;
    } else if (color) {
        loaded = file.getColorTexture(color, &layer.textureName);
    }
    // A texture whose image did not load has no declaration, so no shader names it.
    if (loaded)
        shader->addLayer(layer);
    file.addDeclaration(shader.release());
    return 0;
}

unsigned int encodeModel(KyU3DOutFile& file, KyGeometry* geometry, KyShape* shape, const QString& name)
{
    const U3DString nodeName = file.makeUniqueName(name);
    auto chain = std::make_unique<U3DModifierChain>(nodeName, U3DModifierChain::NodeChain);
    auto node = std::make_unique<U3DModelNode>(nodeName);
    // Unlike lights and views, a model gets a default parent; no scene transform is applied here.
    node->addParent(U3DNode::Parent());
    chain->addModifier(node.release());
    auto shading = std::make_unique<U3DShadingModifier>(nodeName);
    // One list per material slot, in slot order, because shadings refer to lists by position. A
    // null material still adds its list: with A, null, B, the list for B stays at index 2. A
    // material used in two slots gets two separately named shaders.
    for (int i = 0, n = shape->getNumMaterials(); i < n; ++i) {
        const KyMaterial* material = shape->getMaterial(i);
        const U3DString shaderName = file.makeUniqueName(material ? material->objectName() : QString());
        U3DStringList list;
        list.append(shaderName);
        shading->addShadingList(list);
        if (material)
            encodeMaterial(shaderName, material, file);
    }
    chain->addModifier(shading.release());
    // By now the shaders have been declared by the loop; the node chain follows them, and the mesh
    // resource comes last.
    file.addDeclaration(chain.release());
    if (auto* poly = qobject_cast<KyPolyMesh*>(geometry))
        return encodePolyMesh(file, nodeName, poly);
    if (auto* subd = qobject_cast<KySubDMesh*>(geometry))
        return encodeSubDMesh(file, nodeName, subd);
    return kyUnsupportedGeometry;
}

unsigned int encodeLight(KyNode* node, KyU3DOutFile& file)
{
    // A node that is no light returns before anything is declared.
    auto* light = qobject_cast<KyLight*>(node);
    if (!light)
        return 0;
    const U3DString name = declarePlacedNode<U3DLightNode>(node, file);

    auto resource = std::make_unique<U3DLight>(name);
    resource->enabled = light->isOn();
    const QColor colour = light->getDiffuseColor();
    resource->color[0] = float(colour.red()) / 255.0f;
    resource->color[1] = float(colour.green()) / 255.0f;
    resource->color[2] = float(colour.blue()) / 255.0f;
    // Only a distant light sets attenuation and intensity here; others keep the initial values of
    // the resource. The pointer is used again below to choose the type.
    auto* distant = qobject_cast<KyDistantLight*>(light);
    if (distant) {
        resource->attenuation[0] = 1.0f;
        resource->attenuation[1] = 0.0f;
        resource->attenuation[2] = 0.0f;
        resource->intensity = float(distant->getIntensity());
    }
    // The first match wins: a light that passes several casts becomes a spot before a point, and a
    // point before a directional. One that passes none keeps the resource's initial type.
    if (auto* spot = qobject_cast<KySpotLight*>(light)) {
        resource->lightType = U3DLight::Spot;
        resource->spotAngle = float(spot->getSpreadAngleControl()->getValue());
    } else if (qobject_cast<KyPointLight*>(light)) {
        resource->lightType = U3DLight::Point;
    } else if (distant) {
        resource->lightType = U3DLight::Directional;
    }
    file.addDeclaration(resource.release());
    return 0;
}

unsigned int encodeView(KyNode* camera, KyU3DOutFile& file)
{
    // The argument is evaluated before the call, so the node chain is declared ahead of the view
    // resource that takes its name.
    file.addDeclaration(new U3DView(declarePlacedNode<U3DViewNode>(camera, file)));
    return 0;
}

} // namespace KyU3DEncoders
