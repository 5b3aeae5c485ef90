// Subdivision surfaces in the viewports, in immediate mode, one quad list per group and path.
#include "shapes/kysubdbase.h"

#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kypickstyle.h"
#include "render/kymaterial.h"
#include "shapes/kymap.h"
#include "shapes/kymaterialgroupdraw.h"
#include "shapes/kysubdgroup.h"
#include "shapes/kysubdmesh.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

namespace {

// Null without a current context or when that context offers no 2.1 functions, so each caller
// tests the result before drawing.
QOpenGLFunctions_2_1* kySubDGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// Bits to be combined. kyTwoUnits only has an effect together with kyUVs.
enum KySubDAttributes { kyNormals = 1, kyUVs = 2, kyTwoUnits = 4 };

// The quads of a group with the attributes asked for, per corner in the order normal, UVs,
// position.
void kySubDDrawQuads(const KySubDGroup* group, const KySubDMesh* mesh, int attributes)
{
    QOpenGLFunctions_2_1* gl = kySubDGL();
    if (!gl || !group || !mesh)
        return;
    const KySubDPatch* patches = mesh->getPatchesPtr();
    const KyPnt3* positions = mesh->getVerticesPtr();
    const KyVec3* normals = (attributes & kyNormals) ? mesh->getNormalsPtr() : nullptr;
    const KyMap* uvMap = mesh->getUVs();
    // Value 0 is asked for only when the map has values; the rest are then read as consecutive
    // pairs of floats.
    const float* uvs = uvMap && uvMap->getNumValues() > 0 ? uvMap->getPnt2Value(0) : nullptr;
    const int numUVs = uvs ? uvMap->getNumValues() : 0;
    // Missing normals stop the drawing when they were asked for, while missing UVs fall back to
    // zero coordinates. Leaving before glBegin keeps begin and end paired.
    if (!patches || !positions || ((attributes & kyNormals) && !normals))
        return;
    const int* indices = group->getIndicesPtr();
    const int count = group->count();
    static const float noUV[2] = {0.0f, 0.0f};
    gl->glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
        const KySubDPatch& patch = patches[indices[i]];
        if (patch.flags & KySubDPatch::HiddenFlag)
            continue;
        // glVertex3fv issues the corner with whatever normal and texture coordinates are current,
        // so the position has to come last.
        for (int k = 0; k < 4; ++k) {
            if (attributes & kyNormals)
                gl->glNormal3fv(&normals[patch.normals[k]].x);
            if (attributes & kyUVs) {
                const int uv = patch.uvs[k];
                // With 8 UVs, index 5 reads floats 10 and 11, while -1 or 8 gives noUV. The 64-bit
                // product keeps a large index from overflowing when doubled.
                const float* st = uv >= 0 && uv < numUVs ? uvs + 2 * qint64(uv) : noUV;
                if (attributes & kyTwoUnits) {
                    // Both units get the same coordinates, because the mesh supplies a single UV
                    // map here.
                    gl->glMultiTexCoord2fv(GL_TEXTURE0, st);
                    gl->glMultiTexCoord2fv(GL_TEXTURE1, st);
                } else {
                    gl->glTexCoord2fv(st);
                }
            }
            gl->glVertex3fv(&positions[patch.verts[k]].x);
        }
    }
    gl->glEnd();
}

} // namespace

KySubDBase::KySubDBase() = default;

KySubDBase::~KySubDBase() = default;

// A group and its material share one index. Drawing and material picking both ask here, so they
// agree on which material a group has.
KyMaterial* KySubDBase::getLocalMaterial(int which) const
{
    return getMaterial(which);
}

void KySubDBase::setPickColor(int code)
{
    if (QOpenGLFunctions_2_1* gl = kySubDGL()) {
        KyPickStyle::setGLPickColor(gl, code);
    }
}

// Shading goes through drawMaterialGroup for each group, whereas picking sets a flat code colour
// and sends bare positions. A pick mode other than nodes or materials draws nothing.
void KySubDBase::drawGeometry(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const
{
    if (!node || !geom) {
        qWarning("NULL pointer passed to KySubDShape::draw()");
        return;
    }
    const auto* mesh = qobject_cast<const KySubDMesh*>(geom);
    if (!mesh)
        return;
    const int numGroups = mesh->getNumMaterialGroups();
    if (style.shadeStyle() != KyDrawStyle::PICK) {
        for (int i = numGroups - 1; i >= 0; --i)
            drawMaterialGroup(i, style, mesh);
        return;
    }
    if (style.pickMode() == KyDrawStyle::PICK_NODES) {
        // Codes start at 1, so a missing scene, or an index of -1 for the node, gives 0 and
        // nothing is drawn.
        const int code = kyScene ? kyScene->findNodeIndex(node) + 1 : 0;
        if (code < 1)
            return;
        // The current colour stays set in GL and drawV sends none of its own, so one call serves
        // all the groups of the node.
        setPickColor(code);
        for (int i = numGroups - 1; i >= 0; --i)
            drawV(mesh->getMaterialGroup(i), mesh);
    } else if (style.pickMode() == KyDrawStyle::PICK_MATERIALS) {
        for (int i = 0; i < numGroups; ++i) {
            const KyMaterial* material = getLocalMaterial(i);
            if (!material)
                continue;
            // The colour changes from group to group here, coded as the material's index plus one:
            // index 4 gives 5. Groups without a material were skipped and cannot be picked.
            setPickColor(material->getIndex() + 1);
            drawV(mesh->getMaterialGroup(i), mesh);
        }
    }
}

void KySubDBase::drawMaterialGroup(int which, const KyDrawStyle& style, const KySubDMesh* mesh) const
{
    const KySubDGroup* group = mesh->getMaterialGroup(which);
    const KyMaterial* material = getLocalMaterial(which);
    if (!group || !material)
        return;
    // Non-opaque groups are drawn in their pass even when the style sorts the non-opaque faces of
    // polygon meshes: the sorter takes no patches, and skipping them would lose them from the view.
    const bool opaque = material->isOpaque();
    // An opaque material is left out of the non-opaque pass and a non-opaque one out of the opaque
    // pass. Under any other mode both kinds go on to be drawn.
    if ((style.transMode() == KyDrawStyle::NON_OPAQUE_ONLY && opaque)
        || (style.transMode() == KyDrawStyle::OPAQUE_ONLY && !opaque))
        return;
    kyDrawMaterialGroupAs(*this, material, group, style, mesh);
}

void KySubDBase::drawTextured(const KyMaterial* material, const KySubDGroup* group, const KyDrawStyle& style,
                              const KySubDMesh* mesh) const
{
    material->setGL(style);
    // The number of the material's UV maps decides whether one texture unit or two get
    // coordinates. Both branches stay between setGL and unsetGL, so the material's state is in
    // force for the quads.
    if (material->getNumUVMaps() < 2)
        drawNTV(group, mesh);
    else
        drawNTTV(group, mesh);
    material->unsetGL(style);
}

void KySubDBase::drawSceneShaded(const KyMaterial* material, const KySubDGroup* group, const KyDrawStyle& style,
                                 const KySubDMesh* mesh) const
{
    // Tested before setGL, so leaving early has no material state to undo.
    if (!style.shader())
        return;
    material->setGL(style);
    drawNTTV(group, mesh);
    material->unsetGL(style);
}

// Sends normals but no texture coordinates, for lit surfaces without maps.
void KySubDBase::drawSmoothShaded(const KyMaterial* material, const KySubDGroup* group, const KyDrawStyle& style,
                                  const KySubDMesh* mesh) const
{
    material->setGL(style);
    drawNV(group, mesh);
    material->unsetGL(style);
}

// The material is read only when its colour is wanted; otherwise the lines are opaque black.
// Opacity comes from getBaseOpacity and not from the alpha of the diffuse colour. The colour stays
// current in GL afterwards.
void KySubDBase::drawWireFrame(const KyMaterial* material, const KySubDGroup* group, bool useMaterialColor,
                               const KySubDMesh* mesh) const
{
    QOpenGLFunctions_2_1* gl = kySubDGL();
    if (!gl)
        return;
    GLfloat color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (useMaterialColor) {
        const QColor diffuse = material->getDiffuseColor();
        color[0] = GLfloat(diffuse.redF());
        color[1] = GLfloat(diffuse.greenF());
        color[2] = GLfloat(diffuse.blueF());
        color[3] = GLfloat(material->getBaseOpacity());
    }
    gl->glColor4fv(color);
    drawV(group, mesh);
}

// Positions alone, so the quads take the colour that is current; picking and wireframe set it just
// before.
void KySubDBase::drawV(const KySubDGroup* group, const KySubDMesh* mesh)
{
    kySubDDrawQuads(group, mesh, 0);
}

void KySubDBase::drawNV(const KySubDGroup* group, const KySubDMesh* mesh)
{
    kySubDDrawQuads(group, mesh, kyNormals);
}

void KySubDBase::drawNTV(const KySubDGroup* group, const KySubDMesh* mesh)
{
    kySubDDrawQuads(group, mesh, kyNormals | kyUVs);
}

void KySubDBase::drawNTTV(const KySubDGroup* group, const KySubDMesh* mesh)
{
    kySubDDrawQuads(group, mesh, kyNormals | kyUVs | kyTwoUnits);
}
