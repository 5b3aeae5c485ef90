// Subdivision shape drawing, for the test to trace with apitrace: the application starts with
// its interface on the X server's Mesa, a frame is made current, and one two-patch mesh (its
// second patch hidden) is drawn once per draw style. A glIsBuffer(4242) call goes before each
// draw and "mark <name>" is printed with it, so the test can cut the trace there. Last, a
// subdivided figure is picked by node.
#include "kyapptestcore.h"
#include "kysubdtestmeshes.h"
#include "kytestframe.h"

#include "base/kyapp.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyogldefaultshader.h"
#include "opengl/kypickstyle.h"
#include "render/kymaterial.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdfigureobject.h"
#include "shapes/kysubdprop.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class KyMapsMaterial : public KyMaterial
{
public:
    int getNumUVMaps() const override { return uvMaps; }
    int uvMaps = 0;
};

class KyShaderStyle : public KyDrawStyle
{
public:
    KyShaderStyle() : KyDrawStyle(DEFAULT_SHADED) {}
    KySceneShader* shader() const override { return const_cast<KyOGLDefaultShader*>(&m_shader); }

private:
    KyOGLDefaultShader m_shader;
};

struct KyDrawCase
{
    const char* name;
    int shadeStyle;
    int pass;
    int uvMaps;
};

int kyDrawStyles(KyFrame& frame)
{
    KyTSharedPointer<KyTestSubDMesh> mesh = kyTestSubDMesh(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
        {{{0, 1, 2, 3}, {0, 1, 2, 3}}, {{1, 4, 5, 2}, {1, 4, 5, 2}}},
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
    mesh->getPatchesPtr()[1].flags |= KySubDPatch::HiddenFlag;
    KySubDProp prop;
    auto* material = new KyMapsMaterial;
    prop.addMaterial(material);
    KyNode node;
    const KyDrawCase cases[] = {
        {"wireframe", KyDrawStyle::WIREFRAME, 0, 0},     {"hiddenline", KyDrawStyle::HIDDEN_LINE, 0, 0},
        {"litwire", KyDrawStyle::LIT_WIREFRAME, 0, 0},   {"smooth", KyDrawStyle::SMOOTH_SHADED, 0, 0},
        {"wireshaded0", KyDrawStyle::WIRE_SHADED, 0, 0}, {"wireshaded2", KyDrawStyle::WIRE_SHADED, 2, 0},
        {"wiretex1", KyDrawStyle::WIRE_TEXTURED, 1, 1},  {"wiretex2", KyDrawStyle::WIRE_TEXTURED, 2, 1},
        {"textured0", KyDrawStyle::TEXTURED, 0, 0},      {"textured1", KyDrawStyle::TEXTURED, 0, 1},
        {"textured2", KyDrawStyle::TEXTURED, 0, 2},      {"unshaded", KyDrawStyle::UNSHADED, 0, 0},
        {"box", KyDrawStyle::SOLID_BOX, 0, 0},
    };
    for (const KyDrawCase& c : cases) {
        material->uvMaps = c.uvMaps;
        KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(c.shadeStyle));
        style->setPass(c.pass);
        frame.gl->glIsBuffer(4242);
        std::printf("mark %s\n", c.name);
        prop.draw(*style, mesh, &node);
    }
    KyTSharedPointer<KyDrawStyle> shaded(new KyShaderStyle);
    frame.gl->glIsBuffer(4242);
    std::printf("mark sceneshaded\n");
    prop.draw(*shaded, mesh, &node);
    // The node is in no scene: node picking draws nothing; material picking draws the group.
    for (int mode : {int(KyDrawStyle::PICK_NODES), int(KyDrawStyle::PICK_MATERIALS)}) {
        KyTSharedPointer<KyDrawStyle> pick(new KyPickStyle(mode));
        frame.gl->glIsBuffer(4242);
        std::printf("mark pick%d\n", mode);
        prop.draw(*pick, mesh, &node);
    }
    return 0;
}

// A figure of two one-quad bones in the scene, picked by node: each bone draws its own patches in
// its own colour. Prints each bone's pick code.
int kyPickFigure(KyFrame& frame)
{
    auto* skeleton = new KySkeleton;
    KyNode* parent = skeleton;
    std::vector<KyBone*> bones;
    for (float x : {0.0f, 1.0f}) {
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        for (const KyVec3& p : {KyVec3(x, 0, 0), KyVec3(x + 1, 0, 0), KyVec3(x + 1, 1, 0), KyVec3(x, 1, 0)})
            mesh->addVertex(p);
        mesh->beginEdit();
        mesh->startFace();
        for (int v : {0, 1, 2, 3})
            mesh->addFaceEdge(v, 0);
        mesh->finishFace();
        mesh->finishEdit();
        auto* shape = new KyPolyShape;
        shape->setPolyMesh(mesh);
        auto* bone = new KyBone;
        bone->setObject(new KyObject);
        bone->getObject()->addShape(shape);
        parent->addNodeChild(bone);
        parent = bone;
        bones.push_back(bone);
    }
    kyScene->addNode(skeleton);
    for (KyBone* bone : bones)
        kyScene->addNode(bone);
    if (KySubDShape::convertToSubD(skeleton, 1) != 0)
        return 5;
    KySubDFigure* figure = qobject_cast<KySubDFigureObject*>(skeleton->getObject())->getFigure();
    KySubDMesh* joined = figure->getWSGeom(skeleton);
    for (KyBone* bone : bones)
        std::printf("code %d\n", kyScene->findNodeIndex(bone) + 1);
    KyTSharedPointer<KyDrawStyle> pick(new KyPickStyle(KyDrawStyle::PICK_NODES));
    frame.gl->glIsBuffer(4242);
    std::printf("mark figure\n");
    figure->draw(*pick, joined, skeleton);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]) != "styles") {
        std::fprintf(stderr, "usage: kysubdglcases styles\n");
        return 64;
    }
    int result = 3;
    KyAppTestCore core({}, true, true);
    const bool ran = core.run([&] {
        KyFrame frame;
        result = frame.ok ? kyDrawStyles(frame) : 2;
        if (result == 0)
            result = kyPickFigure(frame);
        frame.gl->glIsBuffer(4242);
        std::printf("mark end\n");
    });
    std::fflush(stdout);
    return ran ? result : 4;
}
