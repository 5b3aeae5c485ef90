/*
 * Writes a character preset script from the materials and properties of the selected item.
 * getPreIOErrorString has to run before write on the same filter, because it gathers the materials
 * and class names that write puts into the script. write then reads the two flags from the
 * settings, takes the user's choices from the shared selection and joins library text and
 * generated parts in the order the script needs.
 */
#include "kycharacterfilter.h"

#include "kycharacterfilterframe.h"
#include "kypresetgenerator.h"
#include "kypresetlibrary.h"
#include "kypresetmaterials.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "render/kymaterial.h"

// The lists carry the result of the check over to write; the flags are read again at each write.
struct KyCharacterFilter::Private
{
    bool saveCustomPose = true;
    bool saveCustomMaterial = true;
    KyPresetMaterials::List materials;
    QStringList classNames;
};

KyCharacterFilter::KyCharacterFilter() : KySaveFilter(tr("Character Preset...")), d(std::make_unique<Private>())
{
}

KyCharacterFilter::~KyCharacterFilter() = default;

KySaveFilterSelection& KyCharacterFilter::getSelection()
{
    // One selection serves all filters of this class and outlives each of them, so choices remain
    // until something changes them.
    static KySaveFilterSelection selection;
    return selection;
}

void KyCharacterFilter::readFlags(bool& customPose, bool& customMaterial)
{
    // Set first, so that both flags are true when there is no application or settings manager.
    customPose = true;
    customMaterial = true;
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return;
    // The path is pushed and popped in pairs; without the pop, later readers of the same manager
    // would look inside this group.
    settings->pushPath(QStringLiteral("CharacterFilter"));
    customPose = settings->getBoolValue(QStringLiteral("SaveCustomPose"), true);
    customMaterial = settings->getBoolValue(QStringLiteral("SaveCustomMaterial"), true);
    settings->popPath();
}

KyFileIOFrame* KyCharacterFilter::getOptionsFrame() const
{
    return new KyCharacterFilterFrame;
}

// Leaves the settings object untouched; write takes its options from readFlags and getSelection
// instead.
void KyCharacterFilter::getDefaultOptions(KyFileIOSettings&) const
{
}

QString KyCharacterFilter::getPreIOErrorString()
{
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (!node)
        return tr("Please select an item in the scene");
    // A selected bone stands for its figure, so the check goes on with the skeleton; a bone
    // without one counts as no selection.
    if (qobject_cast<KyBone*>(node)) {
        node = node->getSkeleton();
        if (!node)
            return tr("Please select an item in the scene");
        if (!KyPresetMaterials::hasMorphs(node))
            return tr("No morphs to be saved. Please select an item with morphs to be saved before attempting to save "
                      "a Character Preset.");
    }
    // Emptied first, so that nothing from an earlier check of this filter reaches write.
    d->materials.clear();
    d->classNames.clear();
    KyPresetMaterials::gather(node, d->materials, &d->classNames);
    if (d->materials.isEmpty())
        return tr("No materials to be saved. Please select an item with materials to be saved before attempting to "
                  "save a Character Preset.");
    return QString();
}

unsigned int KyCharacterFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    readFlags(d->saveCustomPose, d->saveCustomMaterial);
    // The node is looked up again while the materials come from the earlier check, so the
    // selection must be the same at both times. Without a node or materials it returns before any
    // file is saved.
    KyNode* node = KyPresetMaterials::selectionRoot();
    if (!node || d->materials.isEmpty())
        return 0x62;

    const KySaveFilterSelection& chosen = getSelection();
    KyScript script;
    // The generated class switch belongs between the two library pieces, so these calls must keep
    // their order.
    script.addCode(KyPresetLibrary::find(QStringLiteral("characterfilterfunctions_1")));
    KyPresetGenerator::addMaterialClassSwitch(script, d->classNames);
    script.addCode(KyPresetLibrary::find(QStringLiteral("characterfilterfunctions_2")));
    KyPresetGenerator::addMissingClassesReport(script, d->classNames);

    // Material cases are chosen by their material, their lines by the chosen properties.
    const KyPresetGenerator::Selection materialSelection =
        KyPresetGenerator::materialSelection(chosen, d->saveCustomMaterial, true);
    script.addCode(KyPresetGenerator::materialFunctionHead());
    for (const KyTSharedPointer<KyMaterial>& material : d->materials) {
        // With three materials of which one is chosen, the script gets one case when custom saving
        // is on and three when it is off.
        if (!d->saveCustomMaterial || chosen.hasMaterial(material.getPointer()))
            KyPresetGenerator::addMaterialCase(script, material.getPointer(), materialSelection);
    }
    script.addCode(KyPresetGenerator::materialFunctionTail());

    // The choices narrow the pose only when its flag is on; otherwise a default selection is
    // passed and they are not consulted.
    const KyPresetGenerator::Selection poseSelection =
        d->saveCustomPose ? KyPresetGenerator::chosenOnly(chosen) : KyPresetGenerator::Selection();
    KyPresetGenerator::addSetProperties(script, node, poseSelection);
    script.addCode(KyPresetGenerator::closingText());
    return script.saveToFile(filename, mode, QStringLiteral("Character Preset"));
}
