// The readers of the save-filters plug-in's scene classes: a shader material and a shader light
// with their shaders and bindings, read from a native file as a scene defines them, then written
// again; and the render-time script files of shaders, run as a render pass runs them. An input
// that does not begin as a native file does is a render-time script of a material's shader. The
// seeds are files the target writes itself. Besides the sanitizers' findings, an input fails when a
// read that failed leaves any object of the model that it made alive: the reader frees what nobody
// took, the target what the root took. After a whole read the target lets go of what the file
// defined and nothing named.
#include "kygeneralparam.h"
#include "kyrslshader.h"
#include "kyrslshaderfactory.h"
#include "kyshaderlight.h"
#include "kyshaderlightfactory.h"
#include "kyshadermaterial.h"
#include "kyshadermaterialfactory.h"

#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kymessageservice.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrendersettings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>

#include <cstring>

#include "kyfuzzcore.h"
#include "kyfuzzleftover.h"
#include "kyfuzzroot.h"

namespace {

const KyRSLShaderFactory kyFuzzRSLShaderFactory(KyGUID::fromLegacyClassID(1967));
const KyShaderMaterialFactory kyFuzzShaderMaterialFactory(KyGUID::fromLegacyClassID(2323));
const KyShaderLightFactory kyFuzzShaderLightFactory(KyGUID::fromLegacyClassID(1923));

// The root of a file: one material and one light that the file defines.
using KyFuzzShaderRoot = KyFuzzRoot<KyShaderMaterial, KyShaderLight>;

// A material with two shaders and a binding of every kind, and one without shaders.
void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    auto* material = new KyShaderMaterial;
    auto* surface = new KyRSLShader;
    material->addShader(surface);
    surface->setShaderType(KyRSLShader::Surface);
    surface->setActiveInShadowPass(true);
    surface->addShaderProperty(new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f), QStringLiteral("Kd"));
    auto* bump = new KyFloatProperty(QStringLiteral("Bump"), true, true, 0.25f);
    bump->setIsMappable(true);
    surface->addMappableProperty(bump, QStringLiteral("bumpAmount"), QStringLiteral("bumpMap"));
    surface->addMapProperty(bump, QStringLiteral("maskMap"));
    surface->addShaderProperty(material->getDiffuseProperty(), QStringLiteral("Cs"));
    auto* displacement = new KyRSLShader;
    material->addShader(displacement);
    displacement->setShaderType(KyRSLShader::Displacement);
    displacement->setOnlyInShadowPass(true);
    auto* light = new KyShaderLight;
    light->setLightType(KyShaderLight::SpotLight);
    light->setFocalDistance(3.5);
    auto* lightShader = new KyRSLShader;
    light->addShader(lightShader);
    lightShader->setShaderType(KyRSLShader::Light);
    lightShader->addShaderProperty(light->getIntensityControl(), QStringLiteral("intensity"));
    KyFuzzShaderRoot root;
    root.first = material;
    root.second = light;
    kyFuzzWriteRoot(&root, folder + QStringLiteral("/material.kav"));
    root.second = nullptr;
    delete light;
    root.first = new KyShaderMaterial;
    kyFuzzWriteRoot(&root, folder + QStringLiteral("/plain.kav"));
    delete root.first.data();
    delete material;
    // Render-time scripts: what they are given, and what a shader offers them.
    const QByteArray scripts[] = {
        "var k = 0.5 + 0.25 * Math.sin(time);\nShader.setFloatToken('Kd', k);\nShader.setColorToken('Cs', '#ff8000');\n",
        "if (time >= 0) {\n  Shader.setStringToken('texname', 'a.tdl');\n  Shader.setIntegerToken('n', 3);\n}\n"
        "Shader.setFloatAttrib('displacementbound', 'sphere', 2);\nShader.removeProperty('Kd');\n",
        "Shader.setShaderFile('plastic'); Shader.setActiveInShadowPass(true); throw 'stop';",
        "}; var escaped = function () {",
    };
    int n = 0;
    for (const QByteArray& script : scripts) {
        QFile file(folder + QStringLiteral("/rendertime_%1.js").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(script);
    }
}

// A material whose surface shader runs a render-time script file of the scripts folder, and the
// render passes it runs in: two in turn, so that every input is compiled by an engine of its own.
// They are kept for the run, as the core is.
struct KyFuzzRenderTime
{
    QString file;
    KyShaderMaterial* material = nullptr;
    QPointer<KyRSLShader> shader;
    KyRenderSettings* passes[2] = {nullptr, nullptr};
    int turn = 0;
};

KyFuzzRenderTime& kyFuzzRenderTime()
{
    static KyFuzzRenderTime scripts;
    return scripts;
}

void kyFuzzStartRenderTime()
{
    KyFuzzRenderTime& r = kyFuzzRenderTime();
    r.file = kyApp->getScriptsPath() + QStringLiteral("/kyfuzz_rendertime.ks");
    QDir().mkpath(kyApp->getScriptsPath());
    if (!kyFuzzWriteInput(r.file, reinterpret_cast<const uint8_t*>("Shader;"), 7))
        std::abort();
    r.material = new KyShaderMaterial;
    r.material->addShader(new KyRSLShader);
    r.shader = r.material->getShader(0);
    r.shader->setShaderType(KyRSLShader::Surface);
    r.shader->addShaderProperty(new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f), QStringLiteral("Kd"));
    if (!r.shader->setRenderTimeFile(QStringLiteral("kyfuzz_rendertime.ks")))
        std::abort();
    for (KyRenderSettings*& pass : r.passes)
        pass = new KyRenderSettings(nullptr, nullptr);
}

void kyFuzzRunRenderTime(const uint8_t* data, size_t size)
{
    KyFuzzRenderTime& r = kyFuzzRenderTime();
    if (!r.shader || !kyFuzzWriteInput(r.file, data, size))
        std::abort();
    r.turn ^= 1;
    r.shader->setShader(*r.passes[r.turn]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The material stays whole for the next pass, with whatever the script left of its shader.
    for (int i = 0; i < r.material->getNumShaders(); ++i)
        (void)r.material->getShader(i)->getNumBindings();
}

// Everything the file handed the root goes with the root; the rest the reader let go itself, or
// the target after a whole read. True when the read was whole.
bool kyFuzzRead(const QString& path)
{
    KyFuzzShaderRoot root;
    {
        KyInFile in(path);
        if (in.open() != 0)
            return false;
        // The material and the light are definitions of the file, which the reader finishes.
        const bool whole = in.read(&root, false) == 0;
        in.close();
        if (!whole)
            return false;
    }
    // The light is asked what a render asks of it.
    if (KyShaderLight* light = root.second) {
        (void)light->isOn();
        (void)light->getDiffuseColor();
        (void)light->getFocalDistance();
        for (int i = 0; i < light->getNumShaders(); ++i)
            (void)light->getShader(i)->getNumBindings();
    }
    if (!root.first) {
        kyFuzzWriteRoot(&root, kyFuzzFolder() + QStringLiteral("/written_%1.kav").arg(qint64(getpid())));
        return true;
    }
    // What came back is used as a scene would use it: its bindings asked, and the file written.
    KyShaderMaterial* material = root.first;
    for (int i = 0; i < material->getNumShaders(); ++i) {
        const KyRSLShader* shader = material->getShader(i);
        for (int b = 0; b < shader->getNumBindings(); ++b) {
            const KyShaderParam* p = shader->getBinding(b);
            (void)p->isFloat();
            (void)p->isString();
            (void)p->isColor();
            (void)p->getFloatValue();
            (void)p->getStringValue();
            (void)p->getColorValue();
        }
    }
    kyFuzzWriteRoot(&root, kyFuzzFolder() + QStringLiteral("/written_%1.kav").arg(qint64(getpid())));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzFolder() = kyFuzzStartCoreKeepingFaults(argc, argv, "shadershome", &home);
    kyFuzzStartReading(kyFuzzWriteSeeds, kyFuzzRead, kyFuzzFolder());
    kyFuzzStartRenderTime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 3 && std::memcmp(data, "KAV", 3) == 0)
        kyFuzzReadWatched(kyFuzzRead, data, size, kyFuzzFolder());
    else
        kyFuzzRunRenderTime(data, size);
    return 0;
}
