/*
 * Gives each case a running core and an empty work folder, and two views of what a script does.
 * run and runError execute code inside the interpreter, while tool, python, read and tree look at
 * the results from outside it. path and lit join the two sides: one makes a file name below the
 * work folder, the other quotes it so that it can be pasted into script text.
 */
#include "kyscriptbindingtest.h"

#include "general/kyscript.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>


void KyScriptBindingTest::SetUp()
{
    ASSERT_TRUE(core.init());
    work = KyTestHome::path() + QStringLiteral("/work");
    QDir(work).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(work));
}

void KyScriptBindingTest::TearDown()
{
    QDir(work).removeRecursively();
}

QJSValue KyScriptBindingTest::run(const QString& code)
{
    // The line break after the pasted code ends a trailing // comment there, which would otherwise
    // swallow the closing brackets.
    KyScript script;
    // A body of its own, so that the code can return what it found.
    script.setCode(QStringLiteral("(function() {\n%1\n})()").arg(code));
    const bool ran = script.execute();
    EXPECT_TRUE(ran) << script.errorMessage().toStdString() << "\nin: " << code.toStdString();
    return script.result();
}

QString KyScriptBindingTest::runError(const QString& code)
{
    KyScript script;
    script.setCode(code);
    return script.execute() ? QString() : script.errorMessage();
}

QString KyScriptBindingTest::path(const QString& name) const
{
    return name.isEmpty() ? work : work + QLatin1Char('/') + name;
}

QString KyScriptBindingTest::lit(const QString& text)
{
    // QJsonDocument takes an array or an object at its top, so the text travels in a one-item
    // array and the two brackets are cut off: ["a\"b"] leaves "a\"b".
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

int KyScriptBindingTest::tool(const QString& program, const QStringList& arguments, QByteArray* output,
                              const QByteArray& input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return -1;
    process.write(input);
    // A program that reads to the end of its input, as cat does, would otherwise wait until the
    // timeout.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (output)
        *output = process.readAll();
    // -1 stands both for a program that did not start and for one that crashed.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray KyScriptBindingTest::python(const QString& code, const QStringList& arguments, int* exitCode)
{
    QByteArray output;
    const int code_ = tool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), code} + arguments, &output);
    if (exitCode)
        *exitCode = code_;
    return output;
}

QByteArray KyScriptBindingTest::read(const QString& file)
{
    return KyTestHome::readFile(file);
}

bool KyScriptBindingTest::write(const QString& file, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    return KyTestHome::writeFile(file, contents);
}

QStringList KyScriptBindingTest::tree(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // isDir follows links, so a link to a folder is told apart here and listed without the
        // slash.
        names.append(base.relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString()));
    }
    // QDirIterator promises no order, and callers compare whole lists.
    names.sort();
    return names;
}

QString KyScriptBindingTest::classOf(const QJSValue& value)
{
    const QObject* object = value.toQObject();
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("(none)");
}
