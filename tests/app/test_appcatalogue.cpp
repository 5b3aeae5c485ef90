// The built-in factory catalogue seen from outside the core: the registered list checked by an
// independent reader of the catalogue's identifier texts, and the classes as the running
// program's scripts see them.
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>
#include "kytreepaths.h"

namespace {

// The script's own path goes first in the argument list, so the caller's list starts with the
// subcommand: "check" with a file to compare, or "names" to print the class names.
KyProgramRun kyCatalogueTool(const QStringList& arguments)
{
    return KyTestProgram::runProgram(QStringLiteral("/usr/bin/python3"),
                                     QStringList{QString::fromUtf8(KY_FACTORY_CATALOGUE)} + arguments, {}, 30000);
}

} // namespace

// The registered list is written out as text and compared by a separate Python process. Position,
// name and identifier are all in the text, so two factories registered in swapped order differ
// from the catalogue as surely as a wrong identifier does.
TEST(KyFactoryCatalogue, TheListRegisteredAtLoadIsTheCatalogueThenTheMovieWriter)
{
    // Nothing but the core is loaded in this process, so the list is the core's own.
    QByteArray list;
    for (int i = 0; i < KyCoreFactories::numClassFactories(); ++i) {
        const KyClassFactory* factory = KyCoreFactories::getClassFactory(i);
        // Positions count from 1 in the text while the registry counts from 0: factory 0 becomes
        // "1", a tab, its class name, a tab, its identifier and a newline.
        list += QByteArray::number(i + 1) + '\t' + factory->className() + '\t'
            + KyGUID::toString(factory->classID()).toLatin1() + '\n';
    }
    const QString path = QDir(KyTestHome::path()).filePath(QStringLiteral("factories.txt"));
    ASSERT_TRUE(KyTestHome::writeFile(path, list));
    const KyProgramRun check = kyCatalogueTool({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.standardOutput.toStdString() << check.standardError.toStdString();
    // The message carries the number of rows, so a catalogue that grows or shrinks changes this
    // text as well as the counts in the next test.
    EXPECT_EQ(check.standardOutput.trimmed(), QStringLiteral("305 catalogue rows, the movie writer and the add-layout command match"));
}

TEST(KyFactoryCatalogue, EveryCatalogueClassIsAConstructorForTheProgramsScripts)
{
    const KyProgramRun names = kyCatalogueTool({QStringLiteral("names")});
    ASSERT_EQ(names.exitCode, 0) << names.standardError.toStdString();
    const QStringList classes = KyTestProgram::lines(names.standardOutput.trimmed());
    ASSERT_EQ(classes.size(), 305);

    const QString home = KyTestHome::makeProgramHome(QStringLiteral("catalogue"));
    // The separator closes one quote and opens the next, so A and B become ["A", "B"]. typeof
    // gives "undefined" for an undeclared name instead of throwing, so a missing class is
    // collected and the script still reaches App.quit().
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/classes.ks"),
                          "var names = [\"" + classes.join(QStringLiteral("\", \"")).toLatin1() + "\"];\n"
                          "var missing = names.filter(function (name) { return eval(\"typeof \" + name) !== \"function\"; });\n"
                          "App.log(\"classes \" + names.length + \" not constructors: \" + missing.join(\" \"));\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The whole line must match, trailing space included. With no class missing the join adds
    // nothing after the colon; a single missing name would lengthen the line and fail here.
    EXPECT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("classes 305 not constructors: ")))
        << run.log.toStdString();
}
