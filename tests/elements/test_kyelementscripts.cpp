// Load scripts that arrive inside files: they run once the file is read, reach their element and
// nothing of the application, stop at their time limit and leave nothing for the next one.
#include "kyapptestcore.h"
#include "kyelementtestclasses.h"

#include "base/kyapp.h"
#include "elements/kyelemloadscriptcontext.h"
#include "general/kyscript.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <memory>

// Elements with a script and a Bend property come from kyTestScriptedElement, go through a file
// with roundTrip, and are looked at once it returns, when their scripts have already run. What a
// script did shows in the value of Bend, in the element's label and in the application's log.
// Scripts report through Bend or the label, so a test can tell a script that ran from one that
// stopped early. The order of the saved objects is the order in the root, which lets the tests
// match cases to elements by index.
class KyElementLoadScripts : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // The cast is unchecked and the result used at once, so the element must have a float property
    // named Bend. The 0 is the same first argument that the scripts pass to setValue.
    static double bend(const KyElement* e)
    {
        return static_cast<KyFloatProperty*>(e->findProperty(QStringLiteral("Bend")))->getValue(0);
    }

    // Lines may still be in the application's buffer and would be missing from the result, so the
    // buffer is flushed first.
    static QStringList log()
    {
        kyApp->flushLogBuffer();
        return KyAppTest::logLines();
    }

    KyAppTestCore core;
};


TEST_F(KyElementLoadScripts, AScriptRunsOnTheReadElementAfterItsCodeIsLogged)
{
    // Two lines of code, so that the log can be checked for both and for their order.
    const QString code = QStringLiteral("element().findProperty(\"Bend\").setValue(0, 2.5);\n"
                                        "element().setLabel(\" Read \" + element().getNumProperties());");
    std::unique_ptr<KyTestFileElement> saved = kyTestScriptedElement("Hip", code);
    // Giving an element a script does not run it. Bend is still 0 here, so the 2.5 found later
    // comes from the read.
    ASSERT_EQ(bend(saved.get()), 0.0);
    // The context a script is given names its element.
    auto* context = qobject_cast<KyElemLoadScriptContext*>(saved->getLoadScript()->getContext());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->element(), saved.get());

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("script.kav"), {saved.get()}, root), 0u);
    auto* read = root.readAt<KyTestFileElement>(0);
    ASSERT_NE(read, nullptr);
    // The property arrived before the script ran: the list is whole once the file is read.
    EXPECT_EQ(bend(read), 2.5);
    // The script builds " Read 1" from the number of properties it sees, and setLabel trims the
    // blank in front.
    EXPECT_EQ(read->getLabel(), QStringLiteral("Read 1"));

    const QStringList lines = log();
    const qsizetype first = KyAppTest::findLine(lines, QStringLiteral("element().findProperty(\"Bend\").setValue(0, 2.5);"));
    ASSERT_GE(first, 0);
    // value() gives an empty string past the end, so a log that stops early fails the comparison
    // and not the access.
    EXPECT_EQ(lines.value(first + 1), QStringLiteral("element().setLabel(\" Read \" + element().getNumProperties());"));
    EXPECT_EQ(lines.filter(QStringLiteral("Error executing script")).size(), 0);
}

TEST_F(KyElementLoadScripts, FailingScriptsAreLoggedAndLoadingGoesOn)
{
    struct Case
    {
        const char* name;
        const char* code;
    };
    // Two throw, one cannot be parsed, four use names that a load script does not have, and the
    // last does not end by itself.
    const Case cases[] = {
        {"Throws", "throw new Error('no');"},
        {"ThrowsAValue", "throw 7;"},
        {"Syntax", "element(.findProperty("},
        {"TouchesApp", "App.log('x');"},
        {"TouchesScene", "Scene.clear();"},
        {"TouchesAFile", "var f = new KyFile('/etc/passwd'); f.open();"},
        {"ReadsAFile", "readFile('/etc/passwd');"},
        {"RunsForever", "for (;;) {}"},
    };
    // This vector owns the elements, and objects lists them in the same order for the writer.
    // Growing the vector moves the unique_ptrs but not the elements, so the plain pointers stay
    // valid.
    std::vector<std::unique_ptr<KyTestFileElement>> saved;
    QList<const KyBase*> objects;
    for (const Case& c : cases) {
        saved.push_back(kyTestScriptedElement(c.name, QString::fromLatin1(c.code)));
        objects.append(saved.back().get());
    }
    // After all of them, one that works.
    saved.push_back(kyTestScriptedElement("Works", QStringLiteral("element().findProperty('Bend').setValue(0, 1);")));
    objects.append(saved.back().get());

    KyTestFileRoot root;
    // Times writing and reading with all nine scripts, so the 5000 ms have to cover more than the
    // endless loop.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("failing.kav"), objects, root), 0u);
    // The endless one is stopped at its limit.
    EXPECT_LT(timer.elapsed(), 5000);
    // A failed script does not cost its element its place: nine go in and nine come out, the
    // working one at index 8.
    ASSERT_EQ(root.read.size(), objects.size());
    auto* works = root.readAt<KyTestFileElement>(int(objects.size()) - 1);
    ASSERT_NE(works, nullptr);
    EXPECT_EQ(bend(works), 1.0);

    const QStringList lines = log();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        auto* read = root.readAt<KyTestFileElement>(i);
        ASSERT_NE(read, nullptr) << cases[i].name;
        EXPECT_EQ(read->getNumProperties(), 1) << cases[i].name;
        EXPECT_EQ(bend(read), 0.0) << cases[i].name;
        const QString error = QStringLiteral("Error executing script for element: %1").arg(QString::fromLatin1(cases[i].name));
        // Without a match this is -1, and value(-2) further down gives an empty string, so the
        // loop reports the case and goes on to the next.
        const qsizetype at = KyAppTest::findLine(lines, error);
        EXPECT_GE(at, 0) << cases[i].name;
        // The code came first.
        EXPECT_EQ(lines.value(at - 1), QString::fromLatin1(cases[i].code)) << cases[i].name;
    }
    EXPECT_EQ(KyAppTest::findLine(lines, QStringLiteral("Error executing script for element: Works")), -1);
}

TEST_F(KyElementLoadScripts, EachScriptFindsAFreshGlobalObject)
{
    // Assigning without var makes leaked a global. Copying it into Bend as the last step means
    // that 42 proves the script ran to its end and left its changes behind.
    const QString leaves = QStringLiteral("leaked = 42; Math.sin = function () { return 9; };"
                                          "Object.prototype.polluted = true; element().findProperty('Bend').setValue(0, leaked);");
    // typeof can be used on an undeclared name without throwing. The result is 1 when no change is
    // found and -1 when one is; the untouched 0 would mean that the script did not finish.
    const QString looks = QStringLiteral(
        "element().findProperty('Bend').setValue(0, typeof leaked === 'undefined' && Math.sin(0) === 0 &&"
        " ({}).polluted === undefined ? 1 : -1);");
    // In one file, and in the next file.
    std::unique_ptr<KyTestFileElement> first = kyTestScriptedElement("First", leaves);
    std::unique_ptr<KyTestFileElement> second = kyTestScriptedElement("Second", looks);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("globals.kav"), {first.get(), second.get()}, root), 0u);
    EXPECT_EQ(bend(root.readAt<KyTestFileElement>(0)), 42.0);
    EXPECT_EQ(bend(root.readAt<KyTestFileElement>(1)), 1.0);

    // The second script alone, in a file read after the one with the changes.
    KyTestFileRoot again;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("globals2.kav"), {second.get()}, again), 0u);
    EXPECT_EQ(bend(again.readAt<KyTestFileElement>(0)), 1.0);
}

// Each case tries to create something below one folder. As a load script it must stop at an
// unknown name and leave nothing there; run through KyScript the same code must succeed, which
// shows that the missing name was what stopped it.
TEST_F(KyElementLoadScripts, FilesFoldersArchivesProcessesAndXmlAreUnknownToThem)
{
    const QString work = KyTestHome::path() + QStringLiteral("/untouched");
    // The inner folder has to exist beforehand: one case makes a folder inside it and another
    // packs it.
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/folder")));
    // Builds a script string in single quotes with nothing escaped, so the path must contain no
    // quote or backslash.
    const auto quoted = [&](const char* name) { return QStringLiteral("'%1/%2'").arg(work, QLatin1String(name)); };
    struct Case
    {
        const char* name;
        QString code;
        // The path, relative to work, of what the code would create, followed by the exact text of
        // the exception expected.
        const char* made;
        const char* error;
    };
    const Case cases[] = {
        {"File", QStringLiteral("var f = new KyFile(%1); f.open(2); f.write('x'); f.close();").arg(quoted("file")), "file",
         "ReferenceError: KyFile is not defined"},
        {"ShortFile", QStringLiteral("var f = new File(%1); f.open(2); f.close();").arg(quoted("short")), "short",
         "ReferenceError: File is not defined"},
        {"Dir", QStringLiteral("new KyDir(%1).mkdir('made');").arg(quoted("folder")), "folder/made",
         "ReferenceError: KyDir is not defined"},
        {"Zip", QStringLiteral("new KyZipFile(%1).compressAll(%2);").arg(quoted("archive.zip"), quoted("folder")),
         "archive.zip", "ReferenceError: KyZipFile is not defined"},
        {"GZip", QStringLiteral("var g = new KyGZFile(%1); g.open(2); g.close();").arg(quoted("packed.gz")), "packed.gz",
         "ReferenceError: KyGZFile is not defined"},
        {"Process", QStringLiteral("new KyProcess(['/bin/touch', %1]).start(); new KyProcess(['/bin/true']).start();")
                        .arg(quoted("touched")),
         "touched", "ReferenceError: KyProcess is not defined"},
        {"Xml", QStringLiteral("var d = new KyDomDocument(); d.setContent('<a/>'); d.saveContent(%1);").arg(quoted("doc.xml")),
         "doc.xml", "ReferenceError: KyDomDocument is not defined"},
    };
    // Each tells what stopped it through its element's label.
    const auto guarded = [](const QString& code) {
        // An exception becomes the label through String(e), such as "ReferenceError: File is not
        // defined". Code that got through would leave "ran" instead.
        return QStringLiteral("try { %1 element().setLabel('ran'); } catch (e) { element().setLabel(String(e)); }").arg(code);
    };
    std::vector<std::unique_ptr<KyTestFileElement>> saved;
    QList<const KyBase*> objects;
    for (const Case& c : cases) {
        saved.push_back(kyTestScriptedElement(c.name, guarded(c.code)));
        objects.append(saved.back().get());
    }
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("bindings.kav"), objects, root), 0u);
    // A process runs on its own after its start, so one that was started against expectation gets
    // time to create its file before the check that there is none.
    QThread::msleep(200);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        auto* read = root.readAt<KyTestFileElement>(i);
        ASSERT_NE(read, nullptr) << cases[i].name;
        EXPECT_EQ(read->getLabel(), QLatin1String(cases[i].error)) << cases[i].name;
        EXPECT_FALSE(QFileInfo::exists(work + QLatin1Char('/') + QLatin1String(cases[i].made))) << cases[i].name;
    }
    // The same code run as the user's script does make each of them.
    for (const Case& c : cases) {
        KyScript script;
        // The code runs without the try around it, so an exception reaches execute() and is not
        // caught on the way.
        script.setCode(QStringLiteral("function element() { return { setLabel: function() {} }; }\n") + c.code);
        EXPECT_TRUE(script.execute()) << c.name << ": " << script.errorMessage().toStdString();
    }
    // The started process creates its file in its own time, so that file is waited for before the
    // loop looks for everything.
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return QFileInfo::exists(work + QStringLiteral("/touched")); }));
    for (const Case& c : cases)
        EXPECT_TRUE(QFileInfo::exists(work + QLatin1Char('/') + QLatin1String(c.made))) << c.name;
}
