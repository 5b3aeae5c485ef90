// The dialogs of the character, materials and shader presets: Ctrl opens them, and their choices
// are kept in the settings groups named after the presets.
#include "kypresettest.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "render/kydefaultmaterial.h"
#include "rigging/kymorph.h"

TEST_F(KyPresetTest, AcceptedDialogsStoreTheirChoicesUnderThePresetsGroup)
{
    const struct { const char* filter; const char* group; const char* caption; const char* surfaces; } cases[] = {
        {"KyCharacterFilter", "CharacterPreset", "Character Preset", "All"},
        {"KyMaterialsFilter", "MaterialsPreset", "Materials Preset", "All"},
        {"KyShaderFilter", "ShaderPreset", "Shader Preset", "Selected"},
    };
    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip")});
    addSurface(figure, new KyDefaultMaterial, QStringLiteral("skin"))->select(true);
    kyScene->setPrimarySelection(figure);
    for (const auto& c : cases) {
        const QString group = QString::fromLatin1(c.group);
        removeSettings(group, {QStringLiteral("cbSurfaces"), QStringLiteral("cbMapSettings")});
        setSetting(group, QStringLiteral("rcrdOnExec"), true);
        const QString path = presetPath(QString::fromLatin1(c.filter) + QStringLiteral(".ks"));
        ASSERT_EQ(save(c.filter, path), 0u) << c.filter;
        EXPECT_TRUE(text(path).contains(QStringLiteral("filetype %1\n").arg(QLatin1String(c.caption)))) << c.filter;
        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(1);
        {
            HeldKey ctrl(Qt::Key_Control);
            ASSERT_TRUE(runPreset(path)) << c.filter;
        }
        QStringList captions;
        for (const KyMessageService::Request& request : KyMessageService::requests())
            captions << request.caption;
        EXPECT_TRUE(captions.contains(QStringLiteral("%1 (%2.ks)").arg(QLatin1String(c.caption), QLatin1String(c.filter))))
            << c.filter << ": " << captions.join(QLatin1Char('|')).toStdString();
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(group);
        EXPECT_EQ(settings->getStringValue(QStringLiteral("cbSurfaces")), QLatin1String(c.surfaces)) << c.filter;
        EXPECT_EQ(settings->getStringValue(QStringLiteral("cbMapSettings")), QStringLiteral("Replace")) << c.filter;
        settings->popPath();
        removeSettings(group, {QStringLiteral("cbSurfaces"), QStringLiteral("cbMapSettings"), QStringLiteral("rcrdOnExec")});
    }
}

TEST_F(KyPresetTest, ACharacterPresetTakesItsStoredPoseOptionsWithShift)
{
    setSetting(QStringLiteral("CharacterFilter"), QStringLiteral("SaveCustomPose"), false);
    setSetting(QStringLiteral("CharacterFilter"), QStringLiteral("SaveCustomMaterial"), false);
    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("head")});
    KyNode* head = figure->findBone(QStringLiteral("head"));
    addSurface(head, new KyDefaultMaterial, QStringLiteral("face"));
    auto* blink = new KyMorph;
    blink->setName("Blink");
    head->getObject()->addModifier(blink);
    blink->getValueChannel()->setValue(0.5f);
    kyScene->setPrimarySelection(head);
    const QString path = presetPath(QStringLiteral("blink.ks"));
    ASSERT_EQ(save("KyCharacterFilter", path), 0u);
    blink->getValueChannel()->setValue(0.0f);
    setSetting(QStringLiteral("CharacterPreset"), QStringLiteral("mrphs"), false);
    runWithStoredOptions(path);
    EXPECT_FLOAT_EQ(blink->getValueChannel()->getValue(), 0.0f) << "Morphs off in the stored options";
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(blink->getValueChannel()->getValue(), 0.5f) << "the defaults have Morphs on";
    removeSettings(QStringLiteral("CharacterPreset"), {QStringLiteral("mrphs")});
}
