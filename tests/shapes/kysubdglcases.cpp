// Subdivision shape drawing, for the test to trace with apitrace: the application starts with
// its interface on the X server's Mesa, a frame is made current, and one two-patch mesh (its
// second patch hidden) is drawn once per draw style. A glIsBuffer(4242) call goes before each
// draw and "mark <name>" is printed with it, so the test can cut the trace there.
#include "kyapptestcore.h"
#include "kysubdtestmeshes.h"
#include "kytestframe.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyogldefaultshader.h"
#include "opengl/kypickstyle.h"
#include "render/kymaterial.h"
#include "shapes/kysubdprop.h"

#include <cstdio>
#include <string>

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
    frame.gl->glIsBuffer(4242);
    std::printf("mark end\n");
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
    });
    std::fflush(stdout);
    return ran ? result : 4;
}
