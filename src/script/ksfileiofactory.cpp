/*
 * Makes file, folder, archive and process objects for scripts. The constructor registers the
 * script names, the short ones leading to the same class name and meta-object as the long ones,
 * and make builds the object. It handles processes first, because they alone accept no argument or
 * an array; the other classes share one test for a single string. Null means that nothing could be
 * made.
 */
#include "script/ksfileiofactory.h"

#include "script/ksprocess.h"
#include "script/kydir.h"
#include "script/kyfile.h"
#include "script/kyfileinfo.h"
#include "script/kygzfile.h"
#include "script/kyzipfile.h"

#include <QtQml/QJSEngine>

KSFileIOFactory::KSFileIOFactory(QJSEngine* interpreter) : KyScriptFactory(interpreter)
{
    const struct
    {
        // The name scripts write, which may be a short one; className beside it keeps the "Ky"
        // form.
        const char* scriptName;
        const char* className;
        const QMetaObject* meta;
    } registrations[] = {
        {"KyFileInfo", "KyFileInfo", &KyFileInfo::staticMetaObject},
        {"KyFile", "KyFile", &KyFile::staticMetaObject},
        {"KyGZFile", "KyGZFile", &KyGZFile::staticMetaObject},
        {"KyZipFile", "KyZipFile", &KyZipFile::staticMetaObject},
        {"KyDir", "KyDir", &KyDir::staticMetaObject},
        {"KyProcess", "KyProcess", &KsProcess::staticMetaObject},
        {"FileInfo", "KyFileInfo", &KyFileInfo::staticMetaObject},
        {"File", "KyFile", &KyFile::staticMetaObject},
        {"GZFile", "KyGZFile", &KyGZFile::staticMetaObject},
        {"ZipFile", "KyZipFile", &KyZipFile::staticMetaObject},
        {"Dir", "KyDir", &KyDir::staticMetaObject},
    };
    // The process class is KsProcess, but scripts know it as "KyProcess", and no short "Process"
    // is registered.
    for (const auto& registration : registrations)
        registerClass(QLatin1String(registration.scriptName), QLatin1String(registration.className), registration.meta);
}

KSFileIOFactory::~KSFileIOFactory() = default;

QObject* KSFileIOFactory::make(const QString& className, const QJSValueList& arguments)
{
    // Both names of a class lead to the same branch.
    const QString name = className.startsWith(QLatin1String("Ky")) ? className.mid(2) : className;
    if (name == QLatin1String("Process")) {
        if (arguments.isEmpty())
            return new KsProcess;
        if (arguments.size() != 1)
            return nullptr;
        // A string is the program alone, an array the program with its arguments; a value of
        // another type makes nothing.
        const QJSValue& argument = arguments.first();
        if (argument.isString())
            return new KsProcess(argument.toString());
        if (!argument.isArray())
            return nullptr;
        QStringList list;
        const int length = argument.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i) {
            // The cast picks the overload that reads an array index rather than a named property.
            const QJSValue item = argument.property(quint32(i));
            // Order is kept: ["tar", 5, "x"] becomes "tar", "x".
            if (item.isString())
                list.append(item.toString());
        }
        if (list.isEmpty())
            return nullptr;
        return new KsProcess(list);
    }
    // The argument is not converted: a number makes nothing, even though it could be written as a
    // string.
    if (arguments.size() != 1 || !arguments.first().isString())
        return nullptr;
    const QString fileName = arguments.first().toString();
    if (name == QLatin1String("FileInfo"))
        return new KyFileInfo(fileName);
    if (name == QLatin1String("File"))
        return new KyFile(fileName);
    if (name == QLatin1String("GZFile"))
        return new KyGZFile(fileName);
    if (name == QLatin1String("ZipFile"))
        return new KyZipFile(fileName);
    if (name == QLatin1String("Dir"))
        return new KyDir(fileName);
    return nullptr;
}
