// The polygon shape in the viewports: per material group, in the draw style's way, from buffer
// objects or in immediate mode.
#include "shapes/kypolyshape.h"

#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyogldefaultshader.h"
#include "opengl/kypickstyle.h"
#include "opengl/kypolysorter.h"
#include "opengl/kyvbopack.h"
#include "render/kymaterial.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kyindexlist.h"
#include "shapes/kymap.h"
#include "shapes/kymaterialgroupdraw.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape_p.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

namespace {

// Turns the mesh it is handed into GL calls. draw() refreshes the buffer objects and then either
// passes each material group to drawMaterialGroup() or, for picking, draws bare positions in a
// colour that encodes a node or material. drawMaterialGroup() filters by opacity, may give the
// group to the sorter and otherwise leaves the choice of path to kyDrawMaterialGroupAs(). The
// paths end in drawGroup(), which selects buffer objects or immediate mode, except that bump
// vectors go straight to immediate mode. Without a current context this function returns null, and
// its callers then draw nothing.
QOpenGLFunctions_2_1* kyPolyShapeGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// One corner in immediate mode, its attributes in the order normal, UVs, S and T, position.
struct KyCornerSender
{
    QOpenGLFunctions_2_1* gl;
    const float* positions;
    const float* normals;
    const float* uvs;
    // Counts pairs of floats in uvs, not single floats.
    int numUVs;
    // Six floats per vertex, S before T, or null; used only when shader is set too.
    const float* bump;
    const KyOGLDefaultShader* shader;
    bool normalsOn;
    bool uvsOn;
    bool twoUnits;

    // The position has to go last: glVertex3fv() emits the vertex with the attributes current at
    // that moment, so one set after it would land on the next corner.
    void send(const KyHalfEdge& corner) const
    {
        if (normalsOn)
            gl->glNormal3fv(normals + 3 * qint64(corner.normIdx));
        if (uvsOn) {
            static const float none[2] = {0.0f, 0.0f};
            // Index 5 reads floats 10 and 11. An index out of range sends (0, 0), since sending
            // nothing would leave the previous corner's coordinates in force.
            const float* uv = corner.uvwIdx >= 0 && corner.uvwIdx < numUVs ? uvs + 2 * qint64(corner.uvwIdx) : none;
            if (twoUnits) {
                // Both units get the same pair, just as drawBuffers() binds its one UV buffer to
                // both.
                gl->glMultiTexCoord2fv(GL_TEXTURE0, uv);
                gl->glMultiTexCoord2fv(GL_TEXTURE1, uv);
            } else {
                gl->glTexCoord2fv(uv);
            }
        }
        if (bump && shader) {
            // Indexed by vertex, not by corner: vertex 2 has S in floats 12 to 14 and T in 15 to
            // 17.
            const float* st = bump + 6 * qint64(corner.vertIdx);
            const float s[3] = {st[0], st[1], st[2]};
            const float t[3] = {st[3], st[4], st[5]};
            shader->setSTVectors(s, t);
        }
        gl->glVertex3fv(positions + 3 * qint64(corner.vertIdx));
    }
};

} // namespace

void KyPolyShape::draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const
{
    if (!node || !geom) {
        qWarning("NULL pointer passed to KyPolyShape::draw()");
        return;
    }
    auto* mesh = qobject_cast<KyPolyMesh*>(const_cast<KyGeometry*>(geom));
    if (!mesh)
        return;
    // Comes before the first group is drawn, because drawBuffers() takes the buffers as it finds
    // them.
    mesh->updateVBOs();
    const int numGroups = mesh->getNumMaterialGroups();
    if (style.shadeStyle() != KyDrawStyle::PICK) {
        for (int i = numGroups - 1; i >= 0; --i)
            drawMaterialGroup(i, style, mesh);
        return;
    }
    QOpenGLFunctions_2_1* gl = kyPolyShapeGL();
    if (!gl)
        return;
    if (style.pickMode() == KyDrawStyle::PICK_NODES) {
        // Codes start at 1: node index 0 gives 1, while an index of -1 or a null scene gives 0,
        // for which nothing is drawn.
        const int code = kyScene ? kyScene->findNodeIndex(node) + 1 : 0;
        if (code < 1)
            return;
        KyPickStyle::setGLPickColor(gl, code);
        for (int i = numGroups - 1; i >= 0; --i)
            drawV(mesh->getMaterialGroup(i), mesh);
    } else if (style.pickMode() == KyDrawStyle::PICK_MATERIALS) {
        // Five groups and three materials give three passes: a group without a material has no
        // code to show, and a material without a group has no faces.
        const int n = qMin(numGroups, getNumMaterials());
        for (int i = 0; i < n; ++i) {
            const KyMaterial* material = getMaterial(i);
            if (!material)
                continue;
            KyPickStyle::setGLPickColor(gl, material->getIndex() + 1);
            drawV(mesh->getMaterialGroup(i), mesh);
        }
    }
}

void KyPolyShape::drawMaterialGroup(int i, const KyDrawStyle& style, const KyPolyMesh* mesh) const
{
    if (i >= getNumMaterials())
        return;
    const KyFaceGroup* group = mesh->getMaterialGroup(i);
    const KyMaterial* material = getMaterial(i);
    // Pending position and normal arrays are built before anything is drawn from them.
    mesh->getVerticesPtr();
    mesh->getNormalsPtr();
    if (!material || !group)
        return;
    const bool opaque = material->isOpaque();
    // The two modes let a caller draw opaque and non-opaque groups in separate passes; in any
    // other mode both kinds go on.
    if ((style.transMode() == KyDrawStyle::NON_OPAQUE_ONLY && opaque)
        || (style.transMode() == KyDrawStyle::OPAQUE_ONLY && !opaque))
        return;
    // With a sorter the polygons are handed over and not drawn here; without one a non-opaque
    // group is drawn at once, like an opaque one.
    if (!opaque && style.nonOpaqueSorter()) {
        style.nonOpaqueSorter()->addPolygons(mesh, group, material);
        return;
    }
    kyDrawMaterialGroupAs(*this, material, group, style, mesh);
}

void KyPolyShape::drawSmoothShaded(const KyMaterial* material, const KyFaceGroup* group, const KyDrawStyle& style,
                                   const KyPolyMesh* mesh) const
{
    material->setGL(style);
    drawNV(group, mesh);
    material->unsetGL(style);
}

void KyPolyShape::drawTextured(const KyMaterial* material, const KyFaceGroup* group, const KyDrawStyle& style,
                               const KyPolyMesh* mesh) const
{
    material->setGL(style);
    // A second UV map needs coordinates on the second texture unit too; with none or one, the
    // first unit is enough.
    if (material->getNumUVMaps() > 1)
        drawNTTV(group, mesh);
    else
        drawNTV(group, mesh);
    material->unsetGL(style);
}

void KyPolyShape::drawSceneShaded(const KyMaterial* material, const KyFaceGroup* group, const KyDrawStyle& style,
                                  const KyPolyMesh* mesh) const
{
    KySceneShader* shader = style.shader();
    // Tested before setGL(), so that this return leaves no material state behind.
    if (!shader)
        return;
    material->setGL(style);
    // Null for a scene shader of another class, which then gets normals and UVs but no S and T
    // vectors.
    auto* defaultShader = qobject_cast<KyOGLDefaultShader*>(shader);
    // Vectors built from a mesh of fewer vertices than this one would be read past their end.
    if (defaultShader && defaultShader->needsBump() && d->bump && d->numBump >= mesh->getNumVertices())
        drawBNTTV(group, shader, mesh);
    else
        drawNTTV(group, mesh);
    material->unsetGL(style);
}

void KyPolyShape::drawWireFrame(const KyMaterial* material, const KyFaceGroup* group, bool useMaterialColor,
                                const KyPolyMesh* mesh) const
{
    QOpenGLFunctions_2_1* gl = kyPolyShapeGL();
    if (!gl)
        return;
    // Opaque black is the colour when the material's own is not wanted; material is not read in
    // that case.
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

void KyPolyShape::drawV(const KyFaceGroup* group, const KyPolyMesh* mesh) const
{
    drawGroup(group, mesh, POSITIONS);
}

void KyPolyShape::drawNV(const KyFaceGroup* group, const KyPolyMesh* mesh) const
{
    drawGroup(group, mesh, NORMALS);
}

void KyPolyShape::drawNTV(const KyFaceGroup* group, const KyPolyMesh* mesh) const
{
    drawGroup(group, mesh, NORMALS | UVS);
}

void KyPolyShape::drawNTTV(const KyFaceGroup* group, const KyPolyMesh* mesh) const
{
    drawGroup(group, mesh, NORMALS | UVS | UVS_TWO_UNITS);
}

void KyPolyShape::drawBNTTV(const KyFaceGroup* group, KySceneShader* shader, const KyPolyMesh* mesh) const
{
    // Immediate mode is used here even if mesh and group allow buffers, because drawBuffers() has
    // no place for the S and T vectors. They are read by vertex index, so d->bump must cover the
    // mesh, which drawSceneShaded() tests before it calls this.
    if (!group)
        return;
    drawImmediate(group, mesh, NORMALS | UVS | UVS_TWO_UNITS, d->bump.get(), shader);
}

void KyPolyShape::drawGroup(const KyFaceGroup* group, const KyPolyMesh* mesh, int attributes) const
{
    if (!group)
        return;
    // The result of drawBuffers() is not used: a group whose buffers are missing is left out, not
    // drawn again in immediate mode.
    if (mesh->getUseVBORendering() && group->getUseVBORendering())
        drawBuffers(group, mesh, attributes);
    else
        drawImmediate(group, mesh, attributes, nullptr, nullptr);
}

bool KyPolyShape::drawBuffers(const KyFaceGroup* group, const KyPolyMesh* mesh, int attributes)
{
    const KyVertexBuffer* vertices = mesh->getVertexBuffer();
    const KyVertexBuffer* normals = (attributes & NORMALS) ? mesh->getNormalBuffer() : nullptr;
    const KyVertexBuffer* uvs = (attributes & UVS) ? mesh->getUVBuffer() : nullptr;
    // Gathered over all three tests before returning, so that each missing buffer gets its own
    // warning.
    bool missing = false;
    if (!vertices) {
        qWarning("Empty vertex buffer object! The mesh will not be drawn.");
        missing = true;
    }
    if ((attributes & NORMALS) && !normals) {
        qWarning("Empty normal buffer object! The mesh will not be drawn.");
        missing = true;
    }
    if ((attributes & UVS) && !uvs) {
        qWarning("Empty texture buffer object! The mesh will not be drawn.");
        missing = true;
    }
    if (missing)
        return false;
    const KyTArray<KyPrimIndexBuffer>& prims = group->getPrimIndexBuffers();
    if (prims.isEmpty())
        return false;
    KyVBOPack pack;
    pack.setVertexBuffer(vertices, 3, GL_FLOAT, 0);
    const bool twoUnits = (attributes & UVS_TWO_UNITS) != 0;
    if (normals)
        pack.setNormalBuffer(normals, GL_FLOAT, 0);
    if (uvs) {
        pack.setTexCoordBuffer(uvs, 0, 2, GL_FLOAT, 0);
        if (twoUnits)
            pack.setTexCoordBuffer(uvs, 1, 2, GL_FLOAT, 0);
    }
    // The count is 1 even when there are no UVs; setArraysUsed() states separately whether the
    // texture coordinates take part.
    pack.setNumTexCoordSets(twoUnits ? 2 : 1);
    pack.setArraysUsed(true, normals != nullptr, uvs != nullptr);
    pack.drawPrimIndexBuffers(prims);
    return true;
}

void KyPolyShape::drawImmediate(const KyFaceGroup* group, const KyPolyMesh* mesh, int attributes, const float* bump,
                                const KySceneShader* shader)
{
    QOpenGLFunctions_2_1* gl = kyPolyShapeGL();
    const KyPnt3* positions = mesh->getVerticesPtr();
    // Has to precede the sender below, which takes the address of the first position's x.
    if (!gl || !positions)
        return;
    const KyMap* uvList = mesh->getUVs();
    KyCornerSender sender{gl,
                          &positions->x,
                          (attributes & NORMALS) ? mesh->getNormalsPtr() : nullptr,
                          uvList ? uvList->getPnt2ArrayPtr() : nullptr,
                          uvList ? uvList->getNumValues() : 0,
                          bump,
                          qobject_cast<const KyOGLDefaultShader*>(shader),
                          false,
                          false,
                          (attributes & UVS_TWO_UNITS) != 0};
    // An attribute is sent only if it was asked for and the mesh has its array, so send() need not
    // test those pointers for each corner.
    sender.normalsOn = sender.normals != nullptr;
    sender.uvsOn = (attributes & UVS) && sender.uvs;
    const KyIndexList* tris = group->getTrisList();
    if (tris && tris->count() > 0) {
        const KyTriangle* all = mesh->getTrisPtr();
        // The group stores indices into the mesh's own triangle array: a value of 7 stands for
        // all[7], wherever it is in the list.
        const int* idx = tris->getIndicesPtr();
        gl->glBegin(GL_TRIANGLES);
        for (int i = 0; i < tris->count(); ++i) {
            const KyHalfEdge* corners = all[idx[i]].edges;
            sender.send(corners[0]);
            sender.send(corners[1]);
            sender.send(corners[2]);
        }
        gl->glEnd();
    }
    const KyIndexList* quads = group->getQuadsList();
    if (quads && quads->count() > 0) {
        const KyQuad* all = mesh->getQuadsPtr();
        const int* idx = quads->getIndicesPtr();
        gl->glBegin(GL_QUADS);
        for (int i = 0; i < quads->count(); ++i) {
            const KyHalfEdge* corners = all[idx[i]].edges;
            for (int k = 0; k < 4; ++k)
                sender.send(corners[k]);
        }
        gl->glEnd();
    }
    const KyIndexList* polys = group->getPolysList();
    if (polys && polys->count() > 0) {
        const KyPolygon* all = mesh->getPolysPtr();
        const int* idx = polys->getIndicesPtr();
        for (int i = 0; i < polys->count(); ++i) {
            const KyPolygon& poly = all[idx[i]];
            if (!poly.edges)
                continue;
            // GL_POLYGON takes all the vertices up to glEnd() as one face, so each polygon needs
            // its own pair of calls, whereas triangles and quads are cut from one long run by
            // threes and fours.
            gl->glBegin(GL_POLYGON);
            for (int k = 0; k < poly.numEdges; ++k)
                sender.send(poly.edges[k]);
            gl->glEnd();
        }
    }
}
