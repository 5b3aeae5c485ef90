// The script object and the context it runs against.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "general/kyscript.h"
#include "general/kyscriptcontext.h"
#include "general/kyscriptdesktop.h"
#include "general/kyscriptengine.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>

// The steps build on one another, so their order matters: the name left by the failed load is
// still there after the failed save, and goes when setCode replaces the content.
TEST(KyScriptObject, CodeIsBuiltAndEncryptionHidesIt)
{
    KyScript script;
    EXPECT_TRUE(script.execute()) << "empty code succeeds without running";
    {
        // A failed load leaves the name it was given, which setCode then forgets.
        KyMessageCatcher quiet;
        EXPECT_FALSE(script.loadFromFile(QStringLiteral("/nowhere/missing.ks")));
    }
    EXPECT_EQ(script.getFilename(), QStringLiteral("/nowhere/missing.ks"));
    script.addLine(QStringLiteral("x"));
    // The second argument is the number of tabs put before the line: 2 gives two tabs before y,
    // and the negative count for z gives none. addLine also ends the line with a newline, which is
    // why the expected text closes with one.
    script.addLine(QStringLiteral("y"), 2);
    script.addLine(QStringLiteral("z"), -1);
    EXPECT_EQ(script.getCode(), QStringLiteral("x\n\t\ty\nz\n"));
    script.makeEncrypted();
    // Adding to an encrypted script must neither show its text nor clear the flag. getCode keeps
    // giving the placeholder until setCode brings new content.
    script.addLine(QStringLiteral("w"));
    script.addCode(QStringLiteral("v"));
    EXPECT_TRUE(script.isEncrypted());
    EXPECT_EQ(script.getCode(), QStringLiteral("[Content Encrypted]"));
    EXPECT_FALSE(script.isEmpty());
    {
        KyMessageCatcher quiet;
        // A failed save reports a non-zero code and leaves the stored name as it was, so the
        // script does not take on the name x.ks.
        EXPECT_EQ(script.saveToFile(QStringLiteral("/nowhere/x.ks")), 0x61u);
    }
    EXPECT_EQ(script.getFilename(), QStringLiteral("/nowhere/missing.ks"));
    // setCode starts the script afresh: besides the text it resets the encrypted flag and the file
    // name.
    script.setCode(QStringLiteral("a"));
    EXPECT_FALSE(script.isEncrypted());
    EXPECT_EQ(script.getCode(), QStringLiteral("a"));
    EXPECT_TRUE(script.getFilename().isEmpty());
}

// Copy construction and assignment are checked apart because they differ: a constructed copy
// starts without an error message, while assignment carries the message and the stack trace over.
// In both cases the new script gets a context that is not the original's.
TEST(KyScriptObject, CopiesTakeTheDataAndGetAContextOfTheirOwn)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = KyAppTest::home() + QStringLiteral("/copy.ks");
    KyScript original("Original");
    // The call to an undefined function makes execute fail further down, which gives the original
    // an error message and a stack trace to compare with.
    original.setCode(QStringLiteral("// KAV Studio version 1.3.0.9 filetype X\nundefinedCall();\n"));
    ASSERT_EQ(original.saveToFile(path, KyScript::TextScriptFile), 0u);
    // Loading the file back leaves the original with a file name for the copies to take.
    ASSERT_TRUE(original.loadFromFile(path));
    {
        KyMessageCatcher quiet;
        EXPECT_FALSE(original.execute());
    }
    original.makeEncrypted();
    KyScriptContext* context = original.getContext();
    // Null is not accepted as a context: the script keeps the one it had, so getContext still has
    // a context to give for the comparisons below.
    original.setContext(nullptr);
    EXPECT_EQ(original.getContext(), context);

    const KyScript copy(original);
    EXPECT_EQ(copy.objectName(), QStringLiteral("Original"));
    EXPECT_TRUE(copy.isEncrypted());
    EXPECT_EQ(copy.getFilename(), path);
    EXPECT_EQ(copy.getScriptVersion(), original.getScriptVersion());
    EXPECT_EQ(copy.getScriptType(), QStringLiteral("KAV Script"));
    EXPECT_TRUE(copy.errorMessage().isEmpty());
    EXPECT_NE(copy.getContext(), original.getContext());
    // The link back must lead to the copy. A context still tied to the original would answer with
    // the facts of the wrong script.
    EXPECT_EQ(copy.getContext()->getScript(), &copy);

    KyScript assigned;
    assigned = original;
    EXPECT_EQ(assigned.objectName(), QStringLiteral("Original"));
    EXPECT_EQ(assigned.errorMessage(), original.errorMessage());
    EXPECT_EQ(assigned.stackTrace(), original.stackTrace());
    EXPECT_FALSE(assigned.stackTrace().isEmpty());
    EXPECT_NE(assigned.getContext(), original.getContext());
    EXPECT_EQ(assigned.getContext()->getScriptFileName(), path);
}

// The original is destroyed before the authors of its copies are read, since a copy that merely
// shared the pointer would then refer to a deleted record. The pointers are compared earlier,
// while the three scripts still exist.
TEST(KyScriptObject, ACopyHasAnAuthorRecordOfItsOwn)
{
    {
        // This core ends with the block, before the second one is made, so Ann has to reach the
        // script through the stored data and not through the local object.
        KyAppTestCore first;
        ASSERT_TRUE(first.init());
        const KyAuthor author(QStringLiteral("Ann"), QStringLiteral("a@b.c"), QString());
        ASSERT_TRUE(writeAuthorData(&author));
    }
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = KyAppTest::home() + QStringLiteral("/authored.ksb");
    auto original = std::make_unique<KyScript>();
    original->setCode(QStringLiteral("1"));
    ASSERT_EQ(original->saveToFile(path), 0u);
    ASSERT_TRUE(original->loadFromFile(path));
    ASSERT_NE(original->getAuthor(), nullptr);
    const KyScript copy(*original);
    KyScript assigned;
    assigned = *original;
    EXPECT_NE(copy.getAuthor(), original->getAuthor());
    EXPECT_NE(assigned.getAuthor(), original->getAuthor());
    original.reset();
    ASSERT_NE(copy.getAuthor(), nullptr);
    ASSERT_NE(assigned.getAuthor(), nullptr);
    EXPECT_EQ(copy.getAuthor()->getName(), QStringLiteral("Ann"));
    EXPECT_EQ(assigned.getAuthor()->getEmail(), QStringLiteral("a@b.c"));
    EXPECT_EQ(copy.getContext()->getScriptAuthor(), copy.getAuthor());
}

TEST(KyScriptObject, ScriptsSeeTheSlotsAndEnumerationsAsNumbers)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = KyAppTest::home() + QStringLiteral("/s.ks");
    // The script returns an array, and the checks below read it by position. The %1 stands without
    // quotes because scriptLiteral supplies the complete literal.
    const QJSValue values = KyScript::evaluate(QStringLiteral(
        "var s = new KyScript(); s.setCode('1');\n"
        "[KyScript.TextScriptFile, KyScript.EncKAVScriptFile, s.TextScriptFile, typeof s.saveToFile(%1, KyScript.TextScriptFile), s.saveToFile('')]")
                                                   .arg(KyApp::scriptLiteral(path)));
    EXPECT_EQ(values.property(0).toInt(), 1);
    EXPECT_EQ(values.property(1).toInt(), 3);
    // The enumeration value can be read from an instance as well as from the constructor, with the
    // same result.
    EXPECT_EQ(values.property(2).toInt(), 1);
    EXPECT_EQ(values.property(3).toString(), QStringLiteral("number"));
    // An empty path has a code of its own, different from the 0x61 of the failed save in the first
    // test.
    EXPECT_EQ(values.property(4).toInt(), 0x60);
}

TEST(KyScriptContext, WhatTheScriptOpenedEndsWithIt)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Progresses show only while the application runs.
    const bool ran = core.run([&]() {
        const int items = kyUndoStack->getNumUndoItems();
        {
            KyScript script;
            // Two holds are begun and one is accepted, so the outer one is still open when the
            // script ends, as are two busy cursors and a progress. The script's destruction has to
            // close them.
            script.setCode(QStringLiteral("beginUndo(); beginUndo(); acceptUndo('A');\nsetBusyCursor(); setBusyCursor();\nstartProgress('p', 10);"));
            ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_TRUE(script.getContext()->progressIsActive());
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(core->progressIsActive());
        // The accepted inner hold leaves no undo item behind, because it lay within the outer hold
        // that was cancelled.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), items);
        EXPECT_FALSE(kyUndoStack->canPushItems());

        // Closing what this context did not open touches nothing and warns of nothing.
        KyMessageCatcher catcher;
        // Started on the core directly, so the context does not own it: finishProgress on the
        // context must leave it active, and the context must not report it as its own.
        core->startProgress(QStringLiteral("the application's"), 5);
        KyScriptContext context;
        context.cancelUndo();
        context.acceptUndo(QStringLiteral("B"));
        context.clearBusyCursor();
        context.finishProgress();
        EXPECT_FALSE(context.progressIsActive());
        EXPECT_FALSE(context.progressIsCancelled());
        EXPECT_TRUE(core->progressIsActive());
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), items);
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join('|').toStdString();
        core->finishProgress();
    });
    EXPECT_TRUE(ran);
}

// Here the holds follow one another instead of nesting. The first is accepted with a time step of
// 200, the second sets 300 and stays open. Ending the script cancels the second, so one item is
// added and the step returns to 200, not to the 100 set at the start.
TEST(KyScriptContext, AnAcceptedHoldStaysAndTheOpenOneIsCancelled)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    kyScene->setTimeStep(100);
    // Counted after the time step is set, so that an item from that call could not distort the
    // difference.
    const int items = kyUndoStack->getNumUndoItems();
    {
        KyScript script;
        script.setCode(QStringLiteral("beginUndo(); Scene.setTimeStep(200); acceptUndo('A'); beginUndo(); Scene.setTimeStep(300);"));
        ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    }
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), items + 1);
    EXPECT_FALSE(kyUndoStack->canPushItems()) << "no hold is left open";
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("A"));
    EXPECT_EQ(kyScene->getTimeStep(), 200) << "the change of the hold left open is undone";
}

TEST(KyScriptContext, FactsOfTheScriptAndOfTheMoment)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // A context without a script answers with empty values and a null author instead of failing.
    KyScriptContext alone;
    EXPECT_TRUE(alone.getScriptFileName().isEmpty());
    EXPECT_EQ(alone.getScriptAuthor(), nullptr);
    EXPECT_TRUE(alone.getScriptType().isEmpty());
    // The blank at the end belongs to the value, and the exact comparison depends on it.
    EXPECT_EQ(alone.getScriptVersionString(), QStringLiteral("2.0 "));
    EXPECT_EQ(alone.getErrorMessage(0x204), QStringLiteral("File Format Invalid"));
    EXPECT_TRUE(alone.pointersAreEqual(kyApp, kyApp));
    EXPECT_FALSE(alone.pointersAreEqual(kyApp, nullptr));
    EXPECT_TRUE(alone.getArguments().toStringList().isEmpty());
    EXPECT_GE(alone.getDesktop()->numScreens(), 1);

    // The arguments of the last execute stay for a later call.
    KyScript script;
    script.setCode(QStringLiteral("function f() { App.log('call ' + getArguments().join()); }\nApp.log('run ' + getArguments().join());"));
    // Called before any execute has supplied arguments, so the joined list adds nothing after the
    // word.
    ASSERT_TRUE(script.call(QStringLiteral("f"), QJSValueList()));
    ASSERT_TRUE(script.execute({QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(script.call(QStringLiteral("f"), QJSValueList()));
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    const qsizetype first = KyAppTest::findLine(lines, QStringLiteral("call "));
    EXPECT_GE(first, 0);
    // Searching on from the previous hit checks the order as well as the presence. Had the first
    // call logged nothing, the search for "call " would land on the later "call a,b", with no "run
    // a,b" after it, and the test would fail.
    const qsizetype run = KyAppTest::findLine(lines, QStringLiteral("run a,b"), first);
    EXPECT_GT(run, first);
    EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("call a,b"), run), run);
}

// The modifier state is taken when a context is made and then kept: the one made while Shift is
// down still reports it after the release, and the one made afterwards does not.
TEST(KyScriptContext, TheModifierKeysAreThoseOfItsMaking)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QObject receiver;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // sendEvent delivers before it returns, so the state can be read on the next line. The
    // receiver is a plain QObject that does nothing with keys, so the application itself must
    // notice the event.
    QCoreApplication::sendEvent(&receiver, &press);
    ASSERT_EQ(core->modifierKeyState(), 0x00200000);
    KyScriptContext context;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &release);
    ASSERT_EQ(core->modifierKeyState(), 0);
    EXPECT_TRUE(context.shiftPressed());
    EXPECT_FALSE(context.ctrlPressed());
    KyScriptContext later;
    EXPECT_FALSE(later.shiftPressed());
}
