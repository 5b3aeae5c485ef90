// Seen from outside: a RunOnce script in the KavStudio program makes the int, bool, enumeration
// and colour editors with new, through their class factories, and hands them properties made the
// same way.
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace {

// The script's return codes and the program's warnings reach the test only as log lines, so the
// checks compare text. The float property Scale serves as the wrong kind for all four editors.
TEST(KyEditorFactories, ARunOnceScriptMakesTheEditorsAndTheyTakeOnlyTheirOwnKind)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("editors"));
    // The int editor gets four calls: Count gives 0x0, Count again 0x50 as a duplicate, Mode 0x0
    // because an enumeration property is accepted there too, and Scale 0x60. Mode then goes into
    // the enumeration editor and must still give 0x0, so the duplicate code concerns one editor,
    // not the property. App.quit() comes last, so the run ends only after every result is logged.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/editors.ks"),
                          "function hex(code) { return \"0x\" + code.toString(16); }\n"
                          "var count = new KyIntProperty(\"Count\", true, false, 3);\n"
                          "var mode = new KyEnumProperty(\"Mode\", false, false);\n"
                          "mode.addItem(\"Flat\");\n"
                          "var shown = new KyBoolProperty(\"Visible\", false, false);\n"
                          "var tint = new KyColorProperty(\"Tint\", false, false, \"#ff0000\");\n"
                          "var scale = new KyFloatProperty(\"Scale\", true, false, 1);\n"
                          "var i = new KyIntPropertyWgt();\n"
                          "App.log(\"int \" + hex(i.addProperty(count)) + \" \" + hex(i.addProperty(count)) + \" \"\n"
                          "        + hex(i.addProperty(mode)) + \" \" + hex(i.addProperty(scale)));\n"
                          "var b = new KyBoolPropertyWgt();\n"
                          "App.log(\"bool \" + hex(b.addProperty(shown)) + \" \" + hex(b.addProperty(scale)));\n"
                          "var e = new KyEnumPropertyWgt();\n"
                          "App.log(\"enum \" + hex(e.addProperty(mode)) + \" \" + hex(e.addProperty(scale)));\n"
                          "var c = new KyColorPropertyWgt();\n"
                          "App.log(\"colour \" + hex(c.addProperty(tint)) + \" \" + hex(c.addProperty(scale)));\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    // Stops here on a timeout, since a run cut short may lack any of the lines checked below.
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Each text must equal a whole log line, prefix included, but neither order nor repeats are
    // checked. A failure prints the full log.
    for (const char* line : {"int 0x0 0x50 0x0 0x60", "bool 0x0 0x60", "enum 0x0 0x60", "colour 0x0 0x60",
                             "WARNING: Illegal property type passed to KyIntPropertyWgt::addProperty()",
                             "WARNING: Illegal property type passed to KyBoolPropertyWgt::addProperty()",
                             "WARNING: Illegal property type passed to KyEnumPropertyWgt::addProperty()",
                             "WARNING: Illegal property type passed to KyColorPropertyWgt::addProperty()"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << run.log.toStdString();
}

} // namespace
