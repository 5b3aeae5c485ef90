/*
 * Writes a script that gives surfaces back the materials found under the scene selection.
 * getPreIOErrorString() gathers the materials and their class names into the private state and
 * write() works from what it finds there, so the check has to run before the write. The order of
 * the addCode() and add calls in write() is the order of the script text, and pieces opened by one
 * call are closed by a later one. In a custom save the static selection, filled by the options
 * page, decides which materials and properties are written.
 */
#include "kymaterialsfilter.h"

#include "kymaterialsfilterframe.h"
#include "kypresetgenerator.h"
#include "kypresetlibrary.h"
#include "kypresetmaterials.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "elements/kyscene.h"
#include "properties/kynumericproperty.h"
#include "render/kymaterial.h"

struct KyMaterialsFilter::Private
{
    bool saveCurrentFrameOnly = true;
    bool saveCustom = true;
    KyPresetMaterials::List materials;
    QStringList materialClasses;
};

KyMaterialsFilter::KyMaterialsFilter() : KySaveFilter(tr("Materials Preset...")), d(std::make_unique<Private>())
{
}

KyMaterialsFilter::~KyMaterialsFilter() = default;

KySaveFilterSelection& KyMaterialsFilter::getSelection()
{
    // One object serves the whole process, because the page that fills it and the filter that
    // reads it have no other link.
    static KySaveFilterSelection selection;
    return selection;
}

KyFileIOFrame* KyMaterialsFilter::getOptionsFrame() const
{
    return new KyMaterialsFilterFrame;
}

void KyMaterialsFilter::getDefaultOptions(KyFileIOSettings&) const
{
}

QString KyMaterialsFilter::getPreIOErrorString()
{
    KyNode* root = KyPresetMaterials::selectionRoot();
    if (!root)
        return tr("Please select an item in the scene");
    // The lists live as long as the filter, so without this a second save would also hold the
    // materials of the first.
    d->materials.clear();
    d->materialClasses.clear();
    KyPresetMaterials::gather(root, d->materials, &d->materialClasses);
    if (d->materials.isEmpty())
        return tr("No materials to be saved. Please select an item with materials to be saved before attempting to "
                  "save a Material Preset.");
    return QString();
}

unsigned int KyMaterialsFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    KyPresetGenerator::readSaveFlags(QStringLiteral("MaterialsFilter"), d->saveCustom, d->saveCurrentFrameOnly);
    if (d->materials.isEmpty())
        return 0x62;

    const KySaveFilterSelection& chosen = getSelection();
    // Plain pointers will do here, since d->materials holds on to the materials during the whole
    // call.
    QList<KyMaterial*> written;
    for (const KyTSharedPointer<KyMaterial>& material : d->materials) {
        if (!d->saveCustom || chosen.hasMaterial(material.getPointer()))
            written.append(material.getPointer());
    }
    const KyPresetGenerator::Selection selection =
        KyPresetGenerator::materialSelection(chosen, d->saveCustom, d->saveCurrentFrameOnly);

    KyScript script;
    script.addCode(KyPresetLibrary::find(QStringLiteral("materialfilterfunctions")));
    // The switch covers the classes of all gathered materials, including those that the custom
    // choice leaves out of the cases below.
    KyPresetGenerator::addMaterialClassSwitch(script, d->materialClasses);
    script.addCode(KyPresetLibrary::find(QStringLiteral("materialfilterfunctions2")));
    KyPresetGenerator::addAnimationRangeCheck(script, written, selection, d->saveCurrentFrameOnly);
    script.addCode(KyPresetGenerator::materialsLoop());
    KyPresetGenerator::addMissingClassesReport(script, d->materialClasses);
    script.addCode(KyPresetGenerator::materialFunctionHead());
    for (const KyMaterial* material : written)
        KyPresetGenerator::addMaterialCase(script, material, selection);
    script.addCode(KyPresetGenerator::switchDefault() + KyPresetGenerator::closingText());
    return script.saveToFile(filename, mode, QStringLiteral("Materials Preset"));
}
