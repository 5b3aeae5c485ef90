/*
 * Supplies the light-specific parts of a scene preset: which lights to save, the words for the
 * generated script, and the script code that makes a shader light again. For such a light,
 * entryPrelude writes assignments of the definition file and type, and the code from ownCreation
 * reads those two script variables. The options page and the filter work on one static Shared
 * object.
 */
#include "kylightfilter.h"

#include "kylightfilterframe.h"
#include "kypresetgenerator.h"
#include "kyshaderlight.h"

#include "base/kyapp.h"
#include "content/kyoutofmemory.h"
#include "elements/kylight.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"

#include <new>

namespace {

const QString kyShaderLightClass = QStringLiteral("KyShaderLight");

} // namespace

KyLightFilter::KyLightFilter() : KyScenePresetFilter(tr("Light(s) Preset..."), getKind(), getShared())
{
}

KyLightFilter::~KyLightFilter() = default;

// One object for the whole class, so what the options page leaves in it is seen by filters made
// later.
KyScenePresetFilter::Shared& KyLightFilter::getShared()
{
    static Shared shared;
    return shared;
}

// Script names such as m_aLights, m_aNewLights, buildLight and nLight are also spelled out in the
// light library texts, so a rename has to be made in both places.
const KyScenePresetFilter::Kind& KyLightFilter::getKind()
{
    static const Kind kind{"LightFilter", "Light Preset", "lightfilterfunctions", "lightfilterfunctions2",
                           "m_aLights", "m_aNewLights", "l", "createLight", "buildLight", "nLight", "aLight[ 1 ]",
                           "print( String( \"\\\"%1\\\" is an unknown type.\" ).arg( aLight[ 1 ] ) );",
                           "The following types are not available :",
                           {QStringLiteral("KyDistantLight"), QStringLiteral("KySpotLight"), QStringLiteral("KyPointLight")}};
    return kind;
}

// Gives the enum's name as script text rather than its number; a type outside the three cases
// becomes NullLight.
QString KyLightFilter::typeWord(int lightType)
{
    switch (lightType) {
    case KyShaderLight::PointLight:
        return QStringLiteral("KyShaderLight.PointLight");
    case KyShaderLight::DistantLight:
        return QStringLiteral("KyShaderLight.DistantLight");
    case KyShaderLight::SpotLight:
        return QStringLiteral("KyShaderLight.SpotLight");
    default:
        return QStringLiteral("KyShaderLight.NullLight");
    }
}

KyFileIOFrame* KyLightFilter::getOptionsFrame() const
{
    // Set before the page is made, because the page's constructor receives the same shared object.
    // Without a scene it is false.
    getShared().itemsSelected = kyScene && kyScene->getNumSelectedLights() >= 1;
    return kyMadeOrThrow(new (std::nothrow) KyLightFilterFrame);
}

int KyLightFilter::sceneCount() const
{
    return kyScene ? kyScene->getNumLights() : 0;
}

// The flag only picks the iterator: all lights or the selected ones. The result is empty without a
// scene.
QList<KyElement*> KyLightFilter::sceneItems(bool all) const
{
    QList<KyElement*> items;
    if (!kyScene)
        return items;
    for (auto it = all ? kyScene->lightListIterator() : kyScene->selectedLightListIterator(); it.hasNext();)
        items << it.next();
    return items;
}

QString KyLightFilter::emptySceneText() const
{
    return tr("No lights in the scene to save.");
}

// Returns an empty string for classes other than KyShaderLight. With asCase the code is indented
// two tabs deeper and wrapped as a branch of a switch.
QString KyLightFilter::ownCreation(const QString& className, bool asCase) const
{
    if (className != kyShaderLightClass)
        return QString();
    // The definition must be in the scripts folder of the machine the preset runs on.
    const QString t = asCase ? QStringLiteral("\t\t\t\t") : QStringLiteral("\t\t");
    const QString path = asCase ? QStringLiteral("String( \"%1/%2\" ).arg( App.getScriptsPath() ).arg( m_sDefinitionFile )")
                                : QStringLiteral("App.getScriptsPath() + \"/\" + m_sDefinitionFile");
    // The three values go into one arg call, which replaces in a single pass. The third value is
    // itself "%1", so the script's message keeps a placeholder for its own arg, and the "%1/%2"
    // inside the path survives in the same way.
    QString code = QStringLiteral(
                       "%1var bDefExists = new KyFile( %2 ).exists();\n%1if( !bDefExists ){\n"
                       "%1\tprint( String( \"\\\"%3\\\" not found.\" ).arg( m_sDefinitionFile ) );\n%1\tm_oElement = undefined;\n%1}\n"
                       "%1else{\n%1\ttry{\n%1\t\tm_oElement = new KyShaderLight( m_sDefinitionFile, m_nType );\n%1\t}\n"
                       "%1\tcatch( e ){\n%1\t\tm_aMissingClasses = addToArray( m_aMissingClasses, \"KyShaderLight\" );\n"
                       "%1\t\tm_oElement = undefined;\n%1\t}\n%1}\n")
                       .arg(t, path, QStringLiteral("%1"));
    if (asCase)
        code = QStringLiteral("\t\t\tcase \"KyShaderLight\":\n") + code + QStringLiteral("\t\t\t\tbreak;\n");
    return code;
}

// True as soon as a shader light is among the classes, otherwise only when all the plain classes
// are. Distant and spot lights alone give false; distant, spot and point together give true.
bool KyLightFilter::writesReport(const QStringList& classNames) const
{
    if (classNames.contains(kyShaderLightClass))
        return true;
    if (classNames.size() < 2)
        return false;
    for (const QString& plain : getKind().plainClasses) {
        if (!classNames.contains(plain))
            return false;
    }
    return true;
}

// Plain lights need no assignments before their entry and get an empty string.
QString KyLightFilter::entryPrelude(const KyElement* element) const
{
    const auto* shader = qobject_cast<const KyShaderLight*>(element);
    if (!shader)
        return QString();
    return QStringLiteral("\t\t\t\tm_sDefinitionFile = %1;\n\t\t\t\tm_nType = %2;\n")
        .arg(KyApp::scriptLiteral(shader->getDefinitionFile()), typeWord(shader->getLightType()));
}

// Only a float property named "Intensity" gets these lines. They call the library's
// setIntensityParameter, which compares the clamp value with 0, hence 1 or 0 here.
QStringList KyLightFilter::propertyPrelude(const KyProperty* property) const
{
    const auto* intensity = qobject_cast<const KyFloatProperty*>(property);
    if (!intensity || intensity->objectName() != QLatin1String("Intensity"))
        return {};
    return {QStringLiteral("setIntensityParameter( \"isClamped\", %1 );").arg(intensity->isClamped() ? 1 : 0),
            QStringLiteral("setIntensityParameter( \"min\", %1 );").arg(KyPresetGenerator::number(intensity->getMin())),
            QStringLiteral("setIntensityParameter( \"max\", %1 );").arg(KyPresetGenerator::number(intensity->getMax()))};
}
