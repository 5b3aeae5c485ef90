// The preset seen from outside: a preset written here, which node parses, is run by KavStudio on
// a virtual X server of its own with kywarpfield in its plugins folder, through a RunOnce script
// that makes and selects a node, runs the preset and logs whether the deformer is in the scene.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include "kywarpfieldfilter.h"

#include "base/kyapp.h"

#include "base/kyfileiosettings.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "rigging/kywarpfield.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

// Writes a preset from a scene in this process, then has a separate program load and run it and
// judges the result by that program's exit code and log. The field's name holds double quotes, so
// the preset works only if they are escaped where it is written and read back unchanged. The file
// passes a syntax check before the program starts, which tells a malformed preset from one that
// fails when run.
TEST(KyWarpFieldProgram, KavStudioRunsAWrittenPresetAndFindsTheDeformer)
{
    const QString preset = KyTestHome::path() + QStringLiteral("/outside");
    {
        // The inner block ends this core before the program is started; only the preset file is
        // carried over.
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        auto* prop = new KyNode;
        prop->setName("Prop");
        prop->setObject(new KyObject);
        kyScene->addNode(prop);
        auto* field = new KyWarpField;
        field->setName("Outside \"Bend\"");
        kyScene->addNode(field);
        field->applyToNode(prop);
        kyScene->selectAllNodes(false);
        field->select(true);
        KyWarpFieldFilter filter;
        // The path has no extension; for a text script the filter adds .ks, as the name built
        // below expects. 0 means success.
        ASSERT_EQ(filter.writeFile(preset, KyScript::TextScriptFile, KyFileIOSettings()), 0u);
    }
    const QString written = preset + QStringLiteral(".ks");
    ASSERT_TRUE(QFile::exists(written));
    ASSERT_EQ(KyTestProgram::nodeCheck(written), QString());

    const QString home = KyTestHome::makeProgramHome(QStringLiteral("warpfield"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_WARPFIELD_PLUGIN), home + QStringLiteral("/plugins/kywarpfield.so")));
    // The work waits for setupWizardComplete, so it begins once start-up is through, and
    // App.quit() ends the run, which would otherwise last until the time limit. scriptLiteral puts
    // the path in place of %1 as a quoted script string. The field's name is escaped for C++ and
    // for the script, which sees "Outside \"Bend\"".
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/preset.ks"),
                          QStringLiteral("App.setupWizardComplete.connect(function () {\n"
                                         "    var prop = new KyNode;\n"
                                         "    prop.setName( \"Target\" );\n"
                                         "    Scene.addNode( prop );\n"
                                         "    Scene.setPrimarySelection( prop );\n"
                                         "    var script = new KyScript;\n"
                                         "    App.log( 'loaded ' + script.loadFromFile( %1 ) );\n"
                                         "    App.log( 'executed ' + script.execute() );\n"
                                         "    App.log( 'found ' + ( Scene.findNode( \"Outside \\\"Bend\\\"\" ) != undefined ) );\n"
                                         "    App.quit();\n"
                                         "});\n")
                              .arg(KyApp::scriptLiteral(written))
                              .toUtf8());
    const KyProgramRun run = KyTestProgram::runOnVirtualDisplay(home);
    // Fatal, since the exit code and log of a run that was cut short would say nothing about the
    // preset.
    ASSERT_FALSE(run.timedOut) << run.standardError.toStdString();
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("loaded true"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("executed true"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("found true"))) << run.log.toStdString();
    // Searches the whole log for the word, while the three checks above need an exact line each; a
    // script error after them would still be caught here.
    EXPECT_FALSE(run.log.contains(QLatin1String("Error"))) << run.log.toStdString();
}
