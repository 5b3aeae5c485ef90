// The factories that make the file, folder, archive, process and XML classes creatable: their
// names and argument forms, their order among the interpreter's factories, and their place in the
// project and in transient interpreters.
#include "kyscriptbindingtest.h"

#include "general/kyscriptbuiltins.h"
#include "general/kyscriptengine.h"
#include "general/kyscriptobjectfactory.h"
#include "kymessagecatcher.h"
#include "script/ksdomfactory.h"
#include "script/ksfileiofactory.h"

#include <QtCore/QFile>

#include <new>

namespace {

using KyScriptFactories = KyScriptBindingTest;

// A factory whose classes fail as their names say.
class KyFailingFactory : public KyScriptFactory
{
public:
    // Each name is registered as its own class name, so make() can choose the failure by comparing
    // className.
    explicit KyFailingFactory(QJSEngine* interpreter) : KyScriptFactory(interpreter)
    {
        for (const char* name : {"KyThrowsText", "KyThrowsBadAlloc", "KyThrowsOther", "KyGivesNothing"})
            registerClass(QLatin1String(name), QLatin1String(name), &QObject::staticMetaObject);
    }

protected:
    // Leaves by a QString, a std::bad_alloc, an int or a null pointer, which are the four outcomes
    // the code calling a factory has to turn into script errors.
    QObject* make(const QString& className, const QJSValueList&) override
    {
        if (className == QLatin1String("KyThrowsText"))
            throw QString(QStringLiteral("Out of Memory"));
        if (className == QLatin1String("KyThrowsBadAlloc"))
            throw std::bad_alloc();
        // An int matches no handler for a particular type, so this one reaches whatever catches
        // the rest.
        if (className == QLatin1String("KyThrowsOther"))
            throw 5;
        // Reached for KyGivesNothing. Null is no exception; it reports that the object could not
        // be made, as with arguments that do not fit.
        return nullptr;
    }
};

} // namespace

// The short name and the Ky name lead to the same class, but each new makes a separate object.
// Reading through a must neither open b nor move it, although both were given the same path.
TEST_F(KyScriptFactories, BothNamesOfAClassMakeObjectsOfItEachWithItsOwnHandle)
{
    const QString file = path(QStringLiteral("shared.txt"));
    ASSERT_TRUE(write(file, "content\n"));
    const QJSValue answer = run(QStringLiteral(
        "var a = new File(%1), b = new KyFile(%1);"
        "a.open(File.ReadOnly); var first = a.readLine();"
        "return [a, b, a === b, first, b.eof(), b.readLine(), a.eof()];")
                                    .arg(lit(file)));
    EXPECT_EQ(classOf(answer.property(0)), QStringLiteral("KyFile"));
    EXPECT_EQ(classOf(answer.property(1)), QStringLiteral("KyFile"));
    EXPECT_FALSE(answer.property(2).toBool());
    EXPECT_EQ(answer.property(3).toString(), QStringLiteral("content\n"));
    EXPECT_TRUE(answer.property(4).toBool()) << "the other handle is not open";
    EXPECT_EQ(answer.property(5).toString(), QString());
    // The one line has been read, so a is at its end; b answers true as well, but because it was
    // never opened.
    EXPECT_TRUE(answer.property(6).toBool());

    // KyProcess is the name whose object reports a different class, KsProcess; for the others the
    // class carries the Ky name.
    const struct
    {
        const char* code;
        const char* className;
    } made[] = {{"new FileInfo('x')", "KyFileInfo"}, {"new KyFileInfo('x')", "KyFileInfo"}, {"new GZFile('x')", "KyGZFile"},
                {"new KyGZFile('x')", "KyGZFile"},   {"new ZipFile('x')", "KyZipFile"},     {"new KyZipFile('x')", "KyZipFile"},
                {"new Dir('x')", "KyDir"},           {"new KyDir('x')", "KyDir"},           {"new KyProcess()", "KsProcess"},
                {"new KyDomDocument()", "KyDomDocument"}};
    for (const auto& m : made)
        EXPECT_EQ(classOf(run(QStringLiteral("return %1;").arg(QLatin1String(m.code)))), QLatin1String(m.className)) << m.code;
}

// The arguments must fit in number and type. A number, null, an array or a boolean is not
// converted to a path, though JavaScript could turn each into a string.
TEST_F(KyScriptFactories, UnfitArgumentsMakeNothingAndTheFactoryLogsNothing)
{
    const char* const refused[] = {"new File(5)",         "new File('a', 'b')", "new File()",      "new KyFile({})",
                                   "new FileInfo(null)",  "new GZFile(1)",      "new ZipFile([])", "new Dir()",
                                   "new KyDir('a', 'b')", "new KyZipFile(true)"};
    for (const char* code : refused) {
        // A new catcher for each case keeps the warnings of one from counting in the next, where
        // exactly one is expected.
        KyMessageCatcher catcher;
        const QString error = runError(QLatin1String(code) + QLatin1Char(';'));
        // "new File('a', 'b')" is cut after the first space to "File('a', 'b')" and then before
        // the bracket to "File", the name the message must carry.
        const QString name = QString::fromLatin1(code).section(QLatin1Char(' '), 1).section(QLatin1Char('('), 0, 0);
        EXPECT_EQ(error, QStringLiteral("TypeError: %1 could not be created").arg(name)) << code;
        // The interpreter's own report is the one line.
        EXPECT_EQ(catcher.warnings(), QStringList{error + QStringLiteral(" on line 1")}) << code;
        EXPECT_TRUE(catcher.debugs().isEmpty()) << code;
    }
    // Process is not a registered name, so the lookup itself fails with a ReferenceError and no
    // factory is asked.
    EXPECT_EQ(runError(QStringLiteral("new Process();")), QStringLiteral("ReferenceError: Process is not defined"));
}

TEST_F(KyScriptFactories, TheyRegisterTheirNamesInOrderBetweenTheBuiltInsAndTheClassFactories)
{
    QJSEngine* project = kyScriptEngine->getInterpreter();
    // QObject keeps children in the order they were added, so an index in this list tells which
    // factory came first.
    const QObjectList children = project->children();
    const auto at = [&](auto* child) { return children.indexOf(child); };
    auto* builtins = KyScriptBuiltins::of(project);
    // Just direct children are looked for, because the positions are compared in the interpreter's
    // own list of children.
    auto* files = project->findChild<KSFileIOFactory*>(QString(), Qt::FindDirectChildrenOnly);
    auto* dom = project->findChild<KSDomFactory*>(QString(), Qt::FindDirectChildrenOnly);
    auto* classes = project->findChild<KyScriptObjectFactory*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(files, nullptr);
    ASSERT_NE(dom, nullptr);
    ASSERT_NE(classes, nullptr);
    EXPECT_LT(at(builtins), at(files));
    EXPECT_LT(at(files), at(dom));
    EXPECT_LT(at(dom), at(classes));
    EXPECT_EQ(project->findChildren<KSFileIOFactory*>().size(), 1);
    // The order counts as well: first the six Ky names, then the five short ones. KyProcess has no
    // short form.
    EXPECT_EQ(files->registeredNames(), (QStringList{"KyFileInfo", "KyFile", "KyGZFile", "KyZipFile", "KyDir", "KyProcess",
                                                     "FileInfo", "File", "GZFile", "ZipFile", "Dir"}));
    EXPECT_EQ(files->classNameOf(QStringLiteral("File")), QStringLiteral("KyFile"));
    EXPECT_EQ(files->classNameOf(QStringLiteral("KyProcess")), QStringLiteral("KyProcess"));
    EXPECT_EQ(dom->registeredNames(),
              (QStringList{"KyDomElement", "KyDomAttr", "KyDomText", "KyDomCDATASection", "KyDomEntityReference", "KyDomEntity",
                           "KyDomProcessingInstruction", "KyDomComment", "KyDomDocument", "KyDomDocumentType",
                           "KyDomDocumentFragment", "KyDomNotation", "KyDomCharacterData"}));
    // Each registered name is a constructor of the project's global object; the two that are not
    // registered are not.
    QString code = QStringLiteral("return [");
    // typeof answers "undefined" for a name that does not exist instead of throwing, so one script
    // can ask about them all. The comma after each piece is closed off by the four names appended
    // below.
    for (const QString& name : files->registeredNames() + dom->registeredNames())
        code += QStringLiteral("typeof %1, ").arg(name);
    code += QStringLiteral("typeof KyDomNode, typeof KyDomBasicNode, typeof Process, typeof KsProcess].join();");
    // 11 file names and 13 XML names make 24 times "function", followed by four times "undefined",
    // in the order in which the script asks.
    QStringList expected(files->registeredNames().size() + dom->registeredNames().size(), QStringLiteral("function"));
    expected << QStringLiteral("undefined") << QStringLiteral("undefined") << QStringLiteral("undefined") << QStringLiteral("undefined");
    EXPECT_EQ(run(code).toString(), expected.join(QLatin1Char(',')));
}

TEST_F(KyScriptFactories, AScriptRunByAScriptHasThemInItsTransientInterpreter)
{
    const QString file = path(QStringLiteral("inner.txt"));
    const QString xml = path(QStringLiteral("inner.xml"));
    // The inner code gets its two paths first and is then quoted as a whole, so that it arrives as
    // one string literal. execute() answers false on failure, which the outer script turns into an
    // error so that it does not pass unnoticed.
    run(QStringLiteral(
        "var inner = new KyScript();"
        "inner.setCode(%1);"
        "if (!inner.execute()) throw new Error(inner.errorMessage());")
            .arg(lit(QStringLiteral("var f = new File(%1); f.open(File.WriteOnly); f.write(typeof OpenGL); f.close();"
                                    "var d = new KyDomDocument(); d.setContent('<inner/>'); d.saveContent(%2);")
                         .arg(lit(file), lit(xml)))));
    // The inner script reports through files. What typeof OpenGL gives there shows which
    // interpreter ran it.
    EXPECT_EQ(read(file), QByteArray("undefined")) << "it ran in a transient interpreter";
    EXPECT_EQ(read(xml), QByteArray("<inner/>\n"));
    // The search goes through all levels below the engine; the one left is the project's own
    // interpreter.
    EXPECT_EQ(kyScriptEngine->findChildren<QJSEngine*>().size(), 1) << "the transient interpreter is gone";
}

TEST_F(KyScriptFactories, WhatAFactoryThrowsBecomesAnErrorOfTheScript)
{
    // The factory has to live on after this line, since the scripts below create their objects
    // through it; the names are usable as soon as it is constructed.
    new KyFailingFactory(kyScriptEngine->getInterpreter());
    // A thrown QString becomes the message itself, std::bad_alloc gets a fixed text, and other
    // types get one naming the class. A null result gives a TypeError instead, the same one that
    // unfit arguments give.
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"new KyThrowsText();", "Error: Out of Memory"},
        {"new KyThrowsBadAlloc();", "Error: Out of Memory"},
        {"new KyThrowsOther();", "Error: Unhandled error while creating KyThrowsOther"},
        {"new KyGivesNothing();", "TypeError: KyGivesNothing could not be created"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runError(QLatin1String(c.code)), QLatin1String(c.error)) << c.code;
    // The script can catch it and go on.
    EXPECT_EQ(run(QStringLiteral("try { new KyThrowsText(); } catch (e) { return 'caught ' + e.message; }")).toString(),
              QStringLiteral("caught Out of Memory"));
}
