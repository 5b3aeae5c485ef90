// What shader materials and shader lights hand the renderer plug-in's wrapper over the kit, read
// back from the RIB file the kit writes: the material's block with its shaders in list order and
// their parameters in binding order, and a light's shaders with their gates and their own frame.
#include "kyrslshader.h"
#include "kyshaderlight.h"
#include "kyshadermaterial.h"

#include "kyapptestcore.h"
#include "kydelighttestrenderer.h"
#include "kytesthome.h"
#include "ribtokenizer.h"

#include "base/kyapp.h"
#include "base/kyquat.h"
#include "base/kytsharedpointer.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Sets up an application whose active renderer writes RIB, and turns what a case emits into a list
// of requests. A case builds a material or a light, passes the calls that emit it to world(), and
// compares the names and arguments that come back.
class KyShaderRibTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first, since the lines after it reach the render manager and the shaders
        // path through kyApp. The assertion leaves SetUp at once if it fails.
        ASSERT_TRUE(core.init());
        kyApp->getRenderMgr()->setActiveRenderer(&renderer);
        // Compiled shaders for the names the cases use: the shader looks for them on the way in.
        QDir().mkpath(kyApp->getShadersPath());
        // Plain text will do as content, because the cases look only at the path that ends up in
        // the RIB.
        for (const char* name : {"s", "d", "l", "m"})
            ASSERT_TRUE(KyTestHome::writeFile(shaderFile(name), "compiled"));
    }
    // The application goes while its active renderer, the test's, is still there.
    void TearDown() override { core.destroy(); }

    // Serves both sides of the test: SetUp creates the files under these paths, and the cases
    // expect the same paths as the first argument of the shader requests. For "s" it gives s.sdl
    // in the shaders folder.
    static QString shaderFile(const char* name)
    {
        return kyApp->getShadersPath() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".sdl");
    }
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
    // caller gets a raw pointer, passes it to addShader and does not delete it.
    static KyRSLShader* makeShader(KyRSLShader::ShaderType type, const char* file)
    {
        auto* shader = new KyRSLShader;
        EXPECT_TRUE(shader->setShaderType(type));
        EXPECT_TRUE(shader->setShaderFile(QString::fromLatin1(file)));
        return shader;
    }

    // The requests of a world block in which body emits, as the kit writes them to a RIB file.
    std::vector<RibRequest> world(const std::function<void(const KyRenderSettings&)>& body, bool shadowPass = false)
    {
        const QString path = KyTestHome::path() + QStringLiteral("/shaders.rib");
        // Each call writes to the same path, and one test calls this twelve times. Removing the
        // old file keeps an earlier result from being read again if the kit fails to write a new
        // one.
        QFile::remove(path);
        // The encoded name needs a variable of its own so that the pointer handed to KiBegin stays
        // valid. The const_cast is there only because that call takes a plain char pointer.
        const QByteArray file = QFile::encodeName(path);
        renderer.KiBegin(const_cast<char*>(file.constData()));
        renderer.KiWorldBegin();
        KyRenderOptions options;
        // The settings take pointers to the renderer and the options, so both must live until body
        // has returned.
        KyRenderSettings settings(&renderer, &options);
        settings.setShadowPass(shadowPass);
        body(settings);
        renderer.KiWorldEnd();
        // The file is read only after this call, which ends the output; before it, requests could
        // still be waiting to be written.
        renderer.KiEnd();
        std::vector<RibRequest> requests;
        std::string error;
        const std::string text = KyTestHome::readFile(path).toStdString();
        EXPECT_TRUE(tokenizeRib(text, requests, error)) << error << "\n" << text;
        // Only what lies inside the world block.
        std::vector<RibRequest> inside;
        bool in = false;
        for (const RibRequest& r : requests) {
            // The order of the three checks keeps the markers out: the end is tested before the
            // request is stored and the beginning after it. From WorldBegin, Color, WorldEnd only
            // Color is kept.
            if (r.name == "WorldEnd")
                in = false;
            if (in)
                inside.push_back(r);
            if (r.name == "WorldBegin")
                in = true;
        }
        return inside;
    }
    static std::vector<std::string> names(const std::vector<RibRequest>& requests)
    {
        std::vector<std::string> out;
        for (const RibRequest& r : requests)
            out.push_back(r.name);
        return out;
    }
    // Treats a bracketed array and a bare number alike, so a case need not care which form the kit
    // chose to write. A bare 0.5 becomes a list of one.
    static std::vector<float> numbers(const RibValue& v)
    {
        std::vector<float> out;
        if (v.kind == RibValue::Array) {
            for (const RibValue& e : v.elements)
                out.push_back(e.asFloat());
        } else {
            out.push_back(v.asFloat());
        }
        return out;
    }
    // Every number of a request's arguments, in order.
    static std::vector<float> allNumbers(const RibRequest& r)
    {
        std::vector<float> out;
        for (const RibValue& v : r.args)
            for (const float f : numbers(v))
                out.push_back(f);
        return out;
    }
    // A shader request's parameter list from argument first on: each token with its values.
    static std::vector<std::pair<std::string, std::vector<float>>> parameters(const RibRequest& r, size_t first = 1)
    {
        std::vector<std::pair<std::string, std::vector<float>>> out;
        for (size_t i = first; i + 1 < r.args.size(); i += 2)
            out.emplace_back(r.args[i].text, numbers(r.args[i + 1]));
        return out;
    }

    KyAppTestCore core;
    // Declared after core and so destroyed before it, which is why TearDown takes the application
    // down explicitly while this object still exists.
    KyDelightTestRenderer renderer;
};

} // namespace

// Follows one material with two shaders from its properties to the RIB. The same run checks the
// order of the requests, the order of the parameters within a shader, and the values.
TEST_F(KyShaderRibTest, AMaterialWritesItsBlockWithItsShadersInListOrder)
{
    KyTSharedPointer<KyShaderMaterial> material(new KyShaderMaterial);
    material->setBaseOpacity(0.75f);
    KyRSLShader* surface = makeShader(KyRSLShader::Surface, "s");
    ASSERT_TRUE(material->addShader(surface));
    ASSERT_TRUE(surface->addShaderProperty(new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f),
                                           QStringLiteral("Kd")));
    // Binds the material's own diffuse property instead of a new one, so the Cs parameter and the
    // block's Color request must show the same grey.
    ASSERT_TRUE(surface->addShaderProperty(material->getDiffuseProperty(), QStringLiteral("Cs")));
    ASSERT_TRUE(surface->addShaderProperty(new KyFloatProperty(QStringLiteral("Ks"), true, true, 0.25f),
                                           QStringLiteral("Ks")));
    KyRSLShader* displacement = makeShader(KyRSLShader::Displacement, "d");
    ASSERT_TRUE(material->addShader(displacement));
    ASSERT_TRUE(displacement->addShaderProperty(new KyFloatProperty(QStringLiteral("Km"), true, true, 2.0f),
                                                QStringLiteral("Km")));

    // The two calls belong together: the attribute block opened for the material must be closed
    // again, or its colour and shaders would carry over to whatever is rendered next.
    const std::vector<RibRequest> rib = world([&](const KyRenderSettings& settings) {
        material->setRender(settings);
        material->unsetRender(settings);
    });
    // Fatal on purpose, since the checks below index rib[1] to rib[4] and would run past the end
    // of a shorter list.
    ASSERT_EQ(names(rib), (std::vector<std::string>{"AttributeBegin", "Color", "Opacity", "Surface", "Displacement",
                                                     "AttributeEnd"}));
    // The test sets no diffuse colour, so this is the material's default: 210 of 255 in each
    // channel, about 0.8235.
    const float grey = 210.0f / 255.0f;
    EXPECT_EQ(allNumbers(rib[1]), (std::vector<float>{grey, grey, grey}));
    // The single base opacity of 0.75 is repeated for the three channels, as an Opacity request
    // takes a colour.
    EXPECT_EQ(allNumbers(rib[2]), (std::vector<float>{0.75f, 0.75f, 0.75f}));

    EXPECT_EQ(rib[3].args.at(0).text, shaderFile("s").toStdString()) << "the compiled file in the home's shaders";
    const auto surfaceParameters = parameters(rib[3]);
    ASSERT_EQ(surfaceParameters.size(), 3u);
    // Searches within the token instead of comparing all of it, which leaves room for further
    // words around the type and the name.
    EXPECT_NE(surfaceParameters[0].first.find("float Kd"), std::string::npos) << surfaceParameters[0].first;
    EXPECT_EQ(surfaceParameters[0].second, std::vector<float>{0.5f});
    EXPECT_NE(surfaceParameters[1].first.find("color Cs"), std::string::npos) << surfaceParameters[1].first;
    EXPECT_EQ(surfaceParameters[1].second, (std::vector<float>{grey, grey, grey}));
    EXPECT_NE(surfaceParameters[2].first.find("float Ks"), std::string::npos) << surfaceParameters[2].first;
    EXPECT_EQ(surfaceParameters[2].second, std::vector<float>{0.25f});

    EXPECT_EQ(rib[4].args.at(0).text, shaderFile("d").toStdString());
    const auto displacementParameters = parameters(rib[4]);
    ASSERT_EQ(displacementParameters.size(), 1u);
    EXPECT_NE(displacementParameters[0].first.find("float Km"), std::string::npos);
    EXPECT_EQ(displacementParameters[0].second, std::vector<float>{2.0f});
}

// Checks the frame written around a light source: position and rotation inside a transform block
// of its own, and for contrast no frame at all when the light does not use its own space.
TEST_F(KyShaderRibTest, ALightInItsOwnShaderSpaceFramesItsLightSource)
{
    struct Case
    {
        KyShaderLight::LightType type;
        std::vector<float> translate;
    };
    // Both lights are placed at (1, 2, 3), but only the spot light is moved there. The distant
    // light gets a fixed offset of -200 along z whatever its position, while the rotation is
    // expected for both.
    const Case cases[] = {{KyShaderLight::SpotLight, {1.0f, 2.0f, 3.0f}},
                          {KyShaderLight::DistantLight, {0.0f, 0.0f, -200.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        KyShaderLight light;
        light.setLightType(c.type);
        light.setUseLocalShaderSpace(true);
        light.setWSPos(KyVec3(1, 2, 3));
        light.setWSRot(KyQuat(KyVec3(0, 1, 0), 0.5f));
        KyRSLShader* shader = makeShader(KyRSLShader::Light, "l");
        ASSERT_TRUE(light.addShader(shader));
        ASSERT_TRUE(shader->addShaderProperty(light.getIntensityControl(), QStringLiteral("intensity")));
        const std::vector<RibRequest> rib = world([&](const KyRenderSettings& settings) { light.create(settings, {}); });
        // Identity drops the transform in force, so the light's placement does not add to it, and
        // TransformEnd brings the earlier one back for later requests.
        ASSERT_EQ(names(rib), (std::vector<std::string>{"TransformBegin", "Identity", "Translate", "Rotate",
                                                         "LightSource", "TransformEnd"}));
        EXPECT_EQ(allNumbers(rib[2]), c.translate);
        ASSERT_EQ(rib[3].args.size(), 4u);
        // Minus the angle, in degrees, about the rotation's own axis.
        EXPECT_NEAR(rib[3].args[0].asFloat(), -0.5f * 57.29578f, 1e-3f);
        EXPECT_NEAR(rib[3].args[1].asFloat(), 0.0f, 1e-5f);
        EXPECT_NEAR(rib[3].args[2].asFloat(), 1.0f, 1e-5f);
        EXPECT_NEAR(rib[3].args[3].asFloat(), 0.0f, 1e-5f);
        EXPECT_EQ(rib[4].args.at(0).text, shaderFile("l").toStdString());
        // The light's sequence number comes before the parameters.
        ASSERT_GE(rib[4].args.size(), 2u);
        EXPECT_EQ(rib[4].args[1].kind, RibValue::Number);
        // Starts at argument 2, past the shader's path and the sequence number; starting at 1
        // would take the number for a token and shift every pair.
        const auto lightParameters = parameters(rib[4], 2);
        ASSERT_EQ(lightParameters.size(), 1u);
        EXPECT_NE(lightParameters[0].first.find("float intensity"), std::string::npos);
        // Nothing in the case sets the intensity, so the 1.0 is the control's default reaching the
        // shader through the binding.
        EXPECT_EQ(lightParameters[0].second, std::vector<float>{1.0f});
    }

    // Outside its own space the light source stands alone, in the frame the render gave it.
    KyShaderLight plain;
    plain.setLightType(KyShaderLight::PointLight);
    ASSERT_TRUE(plain.addShader(makeShader(KyRSLShader::Light, "l")));
    EXPECT_EQ(names(world([&](const KyRenderSettings& settings) { plain.create(settings, {}); })),
              std::vector<std::string>{"LightSource"});
}

TEST_F(KyShaderRibTest, ALightsShadersFollowItsStateAndItsShadowType)
{
    // The on field works through the light's intensity; active and only are the two shadow flags
    // of the shader, and written says whether its LightSource is expected.
    struct Case
    {
        const char* what;
        bool on;
        int shadowType;
        bool active;
        bool only;
        bool written;
    };
    // The rows fit one rule. A light that is off writes nothing. Without shadows a shader is
    // written unless it is marked for shadows only; with shadows it is written only if one of its
    // two flags is set.
    const Case cases[] = {
        {"on, no shadows", true, KyLight::None, false, false, true},
        {"off", false, KyLight::None, false, false, false},
        {"shadows, not active in their pass", true, KyLight::DeepShadowMap, false, false, false},
        {"shadows, active in their pass", true, KyLight::DeepShadowMap, true, false, true},
        {"only with shadows, without", true, KyLight::None, false, true, false},
        {"only with shadows, with", true, KyLight::Raytraced, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyShaderLight light;
        light.setLightType(KyShaderLight::PointLight);
        light.getShadowTypeControl()->setValue(c.shadowType);
        // The light is switched off by giving it an intensity of zero, which must suppress the
        // request entirely instead of writing a light of no strength.
        if (!c.on)
            light.getIntensityControl()->setValue(0.0f);
        KyRSLShader* shader = makeShader(KyRSLShader::Light, "l");
        shader->setActiveInShadowPass(c.active);
        shader->setOnlyInShadowPass(c.only);
        ASSERT_TRUE(light.addShader(shader));
        // Every pass alike: the light's own shadow type decides, not the pass.
        for (const bool shadowPass : {false, true}) {
            const std::vector<RibRequest> rib =
                world([&](const KyRenderSettings& settings) { light.create(settings, {}); }, shadowPass);
            // The empty list is strict: a shader that is held back must leave no request of any
            // kind in the world block.
            EXPECT_EQ(names(rib), c.written ? std::vector<std::string>{"LightSource"} : std::vector<std::string>{})
                << "shadow pass " << shadowPass;
        }
    }
}
