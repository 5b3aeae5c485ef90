/*
 * Writes the material of one selected surface as a script, built from library text and generated
 * pieces. getPreIOErrorString gathers the materials and refuses a save unless there is exactly
 * one; write then uses the list it left, so the check has to run first. The flags come from the
 * settings and the selection from the static object that the options page shares. The pieces form
 * one script text, so their order matters: functions opened in one piece are closed in a later
 * one.
 */
#include "kyshaderfilter.h"

#include "kypresetgenerator.h"
#include "kypresetlibrary.h"
#include "kypresetmaterials.h"
#include "kysavefilterselection.h"
#include "kyshaderfilterframe.h"

#include "base/kyapp.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"

struct KyShaderFilter::Private
{
    bool saveCurrentFrameOnly = true;
    bool saveCustom = true;
    // Filled by getPreIOErrorString and read by write.
    KyPresetMaterials::List materials;
};

KyShaderFilter::KyShaderFilter() : KySaveFilter(tr("Shader Preset...")), d(std::make_unique<Private>())
{
}

KyShaderFilter::~KyShaderFilter() = default;

KySaveFilterSelection& KyShaderFilter::getSelection()
{
    static KySaveFilterSelection selection;
    return selection;
}

KyFileIOFrame* KyShaderFilter::getOptionsFrame() const
{
    return new KyShaderFilterFrame;
}

void KyShaderFilter::getDefaultOptions(KyFileIOSettings&) const
{
}

QString KyShaderFilter::getPreIOErrorString()
{
    KyNode* root = KyPresetMaterials::selectionRoot();
    if (!root)
        return tr("Please select an item in the scene");
    // Emptied first, or the material of an earlier save would be counted again and give "Too many
    // surfaces".
    d->materials.clear();
    KyPresetMaterials::gather(root, d->materials, nullptr, true);
    if (d->materials.isEmpty())
        return tr("No surface selected. Please select one surface within the selected item(s) to be saved before "
                  "attempting to save a Shader Preset.");
    if (d->materials.size() > 1)
        return tr("Too many surfaces selected. Please select one surface within the selected item(s) to be saved "
                  "before attempting to save a Shader Preset.");
    return QString();
}

unsigned int KyShaderFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    KyPresetGenerator::readSaveFlags(QStringLiteral("ShaderFilter"), d->saveCustom, d->saveCurrentFrameOnly);
    // Without exactly one gathered material there is nothing definite to save, so this returns
    // before the script is built.
    if (d->materials.size() != 1)
        return 0x62;
    const KyMaterial* material = d->materials.first().getPointer();
    const KyPresetGenerator::Selection selection =
        KyPresetGenerator::materialSelection(getSelection(), d->saveCustom, d->saveCurrentFrameOnly);

    KyScript script;
    script.addCode(KyPresetLibrary::find(QStringLiteral("shaderfilterfunctions")));
    // The creation code has to sit between the two library halves.
    KyPresetGenerator::addShaderPresetCreation(script, material);
    script.addCode(KyPresetLibrary::find(QStringLiteral("shaderfilterfunctions2")));
    KyPresetGenerator::addAnimationRangeCheck(script, {const_cast<KyMaterial*>(material)}, selection, d->saveCurrentFrameOnly);
    script.addCode(KyPresetGenerator::materialsLoop());
    // The message about a missing type is left out for the default material and classes derived
    // from it.
    if (!qobject_cast<const KyDefaultMaterial*>(material))
        script.addCode(QStringLiteral(
            "\t\t\n\t\tif( m_aMissingClass != undefined ){\n\t\t\tMessageBox.warning( String( \"The %1 type is not available.\" )"
            ".arg( m_aMissingClass ), \"Type Error\", \"OK\", \"\" );\n\t\t}\n"));
    // No switch on the name: the one material goes onto every surface the preset treats.
    script.addCode(QStringLiteral("\t}\n\t\n\tfunction setMaterialProperties( oMaterial ){\n\t\tm_oElement = oMaterial;\n"));
    // Fills the body of setMaterialProperties, whose opening line was added just above and whose
    // brace the next piece closes.
    KyPresetGenerator::addMaterialBody(script, material, selection, 2);
    script.addCode(QStringLiteral("\t}\n") + KyPresetGenerator::closingText());
    return script.saveToFile(filename, mode, QStringLiteral("Shader Preset"));
}
