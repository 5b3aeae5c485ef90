// The dialogs of the presets: Ctrl opens them, their widgets carry the help texts of their keys,
// and their choices are kept in the settings groups named after the presets.
#include "kypresettest.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "render/kydefaultmaterial.h"
#include "rigging/kymorph.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

namespace {

// Joins both help texts into one string to compare. A null widget gives "no widget", which equals
// no result of helpFor, so a missing widget fails an expectation instead of crashing the test.
QString helpOf(const QWidget* widget)
{
    return widget ? widget->whatsThis() + QLatin1Char('|') + widget->toolTip() : QStringLiteral("no widget");
}

// Gives the string helpOf must return for a widget that carries the help of the key:
// "AcceptDialog" gives "what AcceptDialog|tip AcceptDialog". One arg() call fills both places,
// since it replaces every %1.
QString helpFor(const char* key)
{
    return QStringLiteral("what %1|tip %1").arg(QLatin1String(key));
}

// What the dialog of a camera or light preset showed, read as the user meets it.
struct KySceneDialogSeen
{
    // These stay empty when the part they describe is not found in the dialog, and so differ from
    // the expected help.
    QString tab, label, combo, list;
    // The Preferences tab and the dialog's buttons: what each showed against what its key gives.
    QStringList shared, sharedExpected;
    QString action;
    bool recordOnExec = false;
};

// Reads the dialog, then makes the choices (when action is given) and closes it with the button.
void useSceneDialog(QWidget* dialog, KySceneDialogSeen& seen, const QString& action, const QString& close)
{
    // The widgets are found by type and visible text, not by object name, so a changed label in
    // the dialog has to be changed here too.
    auto* tabs = dialog->findChild<QTabWidget*>();
    auto* combo = dialog->findChild<QComboBox*>();
    QAbstractButton* record = KyAppTest::findButton(dialog, QStringLiteral("Set Preferred Options on Accept"));
    // Without these three nothing below can be read. The caller notices because action stays
    // empty.
    if (!tabs || !combo || !record)
        return;
    if (tabs->tabText(0) == QStringLiteral("Options"))
        seen.tab = helpOf(tabs->widget(0));
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // The alignment is folded into the same string: a label that is not right-aligned gets a
        // suffix that makes the comparison with helpFor fail.
        if (label->text() == QStringLiteral("Action :"))
            seen.label = helpOf(label) + ((label->alignment() & Qt::AlignRight) ? QString() : QStringLiteral(" (not right-aligned)"));
    }
    seen.combo = helpOf(combo);
    for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
        if (box->title() == QStringLiteral("From List :"))
            seen.list = helpOf(box);
    }
    // Both lists grow in step from here on, one entry each, so that equal positions belong to the
    // same widget when the caller compares the joined lists.
    if (tabs->tabText(1) == QStringLiteral("Preferences")) {
        seen.shared << helpOf(tabs->widget(1));
        seen.sharedExpected << helpFor("PresetPrefTab");
    }
    // The ampersands are part of the button texts, as they mark the shortcut letters, and the
    // search needs them.
    const struct { const char* text; const char* key; } buttons[] = {
        {"Set Preferred Options on Accept", "PresetPrefOnAccept"}, {"&Set Preferred Options", "PresetSetPref"},
        {"&Read Preferred Options", "PresetReadPref"}, {"Restore &Default Options", "PresetRestoreDef"},
        {"&Accept", "AcceptDialog"}, {"&Cancel", "CancelDialog"},
    };
    for (const auto& b : buttons) {
        seen.shared << helpOf(KyAppTest::findButton(dialog, QString::fromLatin1(b.text)));
        seen.sharedExpected << helpFor(b.key);
    }
    // The notes are looked for by the text the label shows, which is the help text itself, and not
    // by the label's own What's This text.
    bool notes = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        notes = notes || label->text() == QStringLiteral("what PresetNotes");
    seen.shared << (notes ? QStringLiteral("notes") : QStringLiteral("no notes"));
    seen.sharedExpected << QStringLiteral("notes");
    // The opening state is taken before anything is changed below, so the caller sees the defaults
    // or the stored options and not its own choice.
    seen.action = combo->currentText();
    seen.recordOnExec = record->isChecked();
    if (!action.isEmpty()) {
        // The action has to be an entry of the combo box: for any other text findText() returns
        // -1, which would leave the box with no choice at all.
        combo->setCurrentIndex(combo->findText(action));
        // Brings the second page to the front first, so that the check box is visible when it is
        // clicked.
        tabs->setCurrentIndex(1);
        // Clicks 4 pixels from the left edge at half height, on the box itself. The middle of a
        // check box stretched across the page can lie beyond its label, where a click does not
        // toggle it.
        QTest::mouseClick(record, Qt::LeftButton, {}, QPoint(4, record->height() / 2));
    }
    // This click ends the modal dialog and lets the runPreset() call of the test return.
    if (QAbstractButton* done = KyAppTest::findButton(dialog, close))
        QTest::mouseClick(done, Qt::LeftButton);
}

} // namespace

// Saves a preset with each filter, runs it with Ctrl held and a queued answer in place of the
// user, then reads the choices from the settings group of that preset.
TEST_F(KyPresetTest, AcceptedDialogsStoreTheirChoicesUnderThePresetsGroup)
{
    const struct { const char* filter; const char* group; const char* caption; const char* surfaces; } cases[] = {
        {"KyCharacterFilter", "CharacterPreset", "Character Preset", "All"},
        {"KyMaterialsFilter", "MaterialsPreset", "Materials Preset", "All"},
        {"KyShaderFilter", "ShaderPreset", "Shader Preset", "Selected"},
    };
    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip")});
    // The surface is selected so that the shader preset, whose default is "Selected", has a
    // surface to work on as well.
    addSurface(figure, new KyDefaultMaterial, QStringLiteral("skin"))->select(true);
    kyScene->setPrimarySelection(figure);
    for (const auto& c : cases) {
        const QString group = QString::fromLatin1(c.group);
        // Values left by an earlier run would satisfy the checks below, so they are removed before
        // this one.
        removeSettings(group, {QStringLiteral("cbSurfaces"), QStringLiteral("cbMapSettings")});
        // Turned on in advance, as no one clicks the check box here: with it set, accepting the
        // dialog stores the choices.
        setSetting(group, QStringLiteral("rcrdOnExec"), true);
        const QString path = presetPath(QString::fromLatin1(c.filter) + QStringLiteral(".ks"));
        ASSERT_EQ(save(c.filter, path), 0u) << c.filter;
        EXPECT_TRUE(text(path).contains(QStringLiteral("filetype %1\n").arg(QLatin1String(c.caption)))) << c.filter;
        KyMessageService::clearRequests();
        // The answer has to be queued before the run that asks for it. The choices found in the
        // settings afterwards show that 1 counts as accepting.
        KyMessageService::queueAnswer(1);
        {
            // The inner braces bound the time Ctrl is held, so the saves and runs that follow do
            // not see the key.
            HeldKey ctrl(Qt::Key_Control);
            ASSERT_TRUE(runPreset(path)) << c.filter;
        }
        QStringList captions;
        for (const KyMessageService::Request& request : KyMessageService::requests())
            captions << request.caption;
        // The title is made of the caption and the file name, as in "Character Preset
        // (KyCharacterFilter.ks)". Other requests may come during the run, so the list only has to
        // contain this one.
        EXPECT_TRUE(captions.contains(QStringLiteral("%1 (%2.ks)").arg(QLatin1String(c.caption), QLatin1String(c.filter))))
            << c.filter << ": " << captions.join(QLatin1Char('|')).toStdString();
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        // Keys are read relative to the pushed group. The popPath() below has to match this call,
        // or later reads would still look inside the group.
        settings->pushPath(group);
        EXPECT_EQ(settings->getStringValue(QStringLiteral("cbSurfaces")), QLatin1String(c.surfaces)) << c.filter;
        EXPECT_EQ(settings->getStringValue(QStringLiteral("cbMapSettings")), QStringLiteral("Replace")) << c.filter;
        settings->popPath();
        // Leaves the group as empty as a fresh one, so that no other test runs with these options.
        removeSettings(group, {QStringLiteral("cbSurfaces"), QStringLiteral("cbMapSettings"), QStringLiteral("rcrdOnExec")});
    }
}

// Saves a morph at 0.5 and runs the preset twice from 0: first with the stored options, which
// switch morphs off, then plainly, which has to use the defaults.
TEST_F(KyPresetTest, ACharacterPresetTakesItsStoredPoseOptionsWithShift)
{
    // The "CharacterFilter" group steers the saving, while "CharacterPreset" further down holds
    // the options of the preset when it runs.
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
    // Set to 0 after the save, so that the value alone tells whether a run applied the morph.
    blink->getValueChannel()->setValue(0.0f);
    setSetting(QStringLiteral("CharacterPreset"), QStringLiteral("mrphs"), false);
    runWithStoredOptions(path);
    EXPECT_FLOAT_EQ(blink->getValueChannel()->getValue(), 0.0f) << "Morphs off in the stored options";
    // The stored option is still off at this point. The value returns to 0.5 all the same, because
    // a run without a key held does not read it.
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(blink->getValueChannel()->getValue(), 0.5f) << "the defaults have Morphs on";
    removeSettings(QStringLiteral("CharacterPreset"), {QStringLiteral("mrphs")});
}

// Takes each scene preset through three runs that build on one another: Ctrl and Accept store
// "Add", Ctrl and Cancel only show it, and Shift uses it without asking.
TEST_F(KyPresetTest, CameraAndLightDialogsShowTheirHelpAndKeepTheirPreferredOptions)
{
    const struct { const char* filter; const char* group; const char* actionHelp; const char* listHelp; bool camera; } cases[] = {
        {"KyCameraFilter", "CameraPreset", "PresetCameraAction", "PresetCameraList", true},
        {"KyLightFilter", "LightPreset", "PresetLightAction", "PresetLightList", false},
    };
    // Starting from an emptied scene, each preset is saved with one camera or one light, so each
    // "Add" raises the count by exactly one.
    kyScene->removeAllCameras();
    kyScene->removeAllLights();
    addLabelled(new KyBasicCamera, QStringLiteral("Front"));
    addLabelled(new KyDistantLight, QStringLiteral("Sun"));
    for (const auto& c : cases) {
        const QString group = QString::fromLatin1(c.group);
        // Counts only the kind the current preset handles, and is called anew after each run.
        const auto count = [&c] { return c.camera ? kyScene->getNumCameras() : kyScene->getNumLights(); };
        // With nothing stored, the first dialog has to open with its defaults.
        removeSettings(group, {QStringLiteral("cbAction"), QStringLiteral("rcrdOnExec")});
        const QString path = presetPath(QString::fromLatin1(c.filter) + QStringLiteral(".ks"));
        ASSERT_EQ(save(c.filter, path), 0u) << c.filter;
        const int before = count();

        // First run: the defaults and the help, then "Add" chosen and kept on Accept.
        KyMessageService::setInteractive(true);
        KySceneDialogSeen first;
        // The handler has to be in place before runPreset(), which does not return while the modal
        // dialog is open.
        KyAppTest::whenModal([&](QWidget* dialog) { useSceneDialog(dialog, first, QStringLiteral("Add"), QStringLiteral("&Accept")); });
        {
            HeldKey ctrl(Qt::Key_Control);
            ASSERT_TRUE(runPreset(path)) << c.filter;
        }
        EXPECT_EQ(first.tab.toStdString(), helpFor("PresetOptionTab").toStdString()) << c.filter;
        EXPECT_EQ(first.label.toStdString(), helpFor(c.actionHelp).toStdString()) << c.filter;
        EXPECT_EQ(first.combo.toStdString(), helpFor(c.actionHelp).toStdString()) << c.filter;
        EXPECT_EQ(first.list.toStdString(), helpFor(c.listHelp).toStdString()) << c.filter;
        // Joined with line ends, the whole lists appear in a failure message, and the differing
        // widget can be read off.
        EXPECT_EQ(first.shared.join(QLatin1Char('\n')).toStdString(), first.sharedExpected.join(QLatin1Char('\n')).toStdString())
            << c.filter;
        EXPECT_EQ(first.action, QStringLiteral("Replace All")) << c.filter;
        EXPECT_FALSE(first.recordOnExec) << c.filter;
        // The count tells the choices apart: "Add" puts the saved one beside the present one,
        // going from 1 to 2, where the default "Replace All" would not raise it.
        EXPECT_EQ(count(), before + 1) << c.filter << ": the chosen action was taken";
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(group);
        EXPECT_EQ(settings->getStringValue(QStringLiteral("cbAction")), QStringLiteral("Add")) << c.filter;
        // The second argument is the fallback for a missing key, so false makes a value that was
        // never stored fail the test.
        EXPECT_TRUE(settings->getBoolValue(QStringLiteral("rcrdOnExec"), false)) << c.filter;
        settings->popPath();

        // Second run: the dialog reads the stored options back; Cancel changes nothing.
        KySceneDialogSeen second;
        // With an empty action useSceneDialog() only reads the dialog, then closes it with Cancel.
        KyAppTest::whenModal([&](QWidget* dialog) { useSceneDialog(dialog, second, QString(), QStringLiteral("&Cancel")); });
        {
            HeldKey ctrl(Qt::Key_Control);
            // A cancelled dialog is not an error of the script: the run still returns true.
            ASSERT_TRUE(runPreset(path)) << c.filter;
        }
        // Ends the interactive mode before the Shift run and before the next preset is saved, as
        // no handler waits for a dialog there.
        KyMessageService::setInteractive(false);
        EXPECT_EQ(second.action, QStringLiteral("Add")) << c.filter;
        EXPECT_TRUE(second.recordOnExec) << c.filter;
        EXPECT_EQ(count(), before + 1) << c.filter;

        // Shift takes the stored action without a dialog.
        runWithStoredOptions(path);
        // One more than after the cancelled run, so "Add" survived the Cancel in the settings and
        // was taken from there.
        EXPECT_EQ(count(), before + 2) << c.filter;
        removeSettings(group, {QStringLiteral("cbAction"), QStringLiteral("rcrdOnExec")});
    }
}
