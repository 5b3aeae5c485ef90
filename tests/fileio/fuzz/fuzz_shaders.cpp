// The readers of the save-filters plug-in's scene classes: a shader material and a shader light
// with their shaders and bindings, read from a native file as a scene defines them, then written again and emitted
// to a renderer that records nothing. The seeds are files the target writes itself. Besides the
// sanitizers' findings, an input fails when a read that failed leaves any object of the model
// that it made alive: the reader frees what nobody took, the target what the root took. After a
// whole read the target lets go of what the file defined and nothing named.
#include "kygeneralparam.h"
#include "kyrslshader.h"
#include "kyrslshaderfactory.h"
#include "kyshaderlight.h"
#include "kyshaderlightfactory.h"
#include "kyshadermaterial.h"
#include "kyshadermaterialfactory.h"

#include "base/kyguid.h"
#include "base/kymessageservice.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kyFuzzReadWatched(kyFuzzRead, data, size, kyFuzzFolder());
    return 0;
}
