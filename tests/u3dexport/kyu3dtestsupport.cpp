/*
 * Runs a U3D export or writes a file built by hand, then turns the result into JSON that tests can
 * query. The reading is done by a Python script in a separate process: decode and decodeSection
 * start it through run and parse what it prints. The block helpers work on that parsed object
 * alone, with flatBlocks feeding blocksOf, which in turn feeds blockNamed. Failed checks in here
 * are recorded against the calling test but do not stop it, so callers still receive a value,
 * possibly an empty one.
 */
#include "kyu3dtestsupport.h"

#include "kytesthome.h"
#include "kytestprogram.h"
#include "kyu3dexporter.h"
#include "kyu3doutfile.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace KyU3DTest {

namespace {

QString decoderPath()
{
    return KyTestHome::sourceDir() + QStringLiteral("/tests/u3dexport/scripts/u3d_decode.py");
}

// Walks depth first and appends a block before the blocks inside it, so a chain A holding B,
// followed by C, gives A, B, C. A block with no "nested" entry yields an empty array, which ends
// the recursion. Appended blocks keep their own "nested" array.
void flatten(const QJsonArray& blocks, QJsonArray& out)
{
    for (const QJsonValue& v : blocks) {
        out.append(v);
        flatten(v.toObject().value(QStringLiteral("nested")).toArray(), out);
    }
}

} // namespace

QByteArray run(const QString& program, const QStringList& arguments)
{
    const KyProgramRun result = KyTestProgram::runProgram(program, arguments, {}, 120000);
    EXPECT_FALSE(result.timedOut) << program.toStdString();
    EXPECT_FALSE(result.crashed) << program.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return result.standardOutput.toUtf8();
}

QJsonObject decode(const QString& path, const QString& imageDir)
{
    QStringList arguments{decoderPath(), path};
    if (!imageDir.isEmpty())
        arguments << QStringLiteral("--images") << imageDir;
    const QByteArray json = run(QStringLiteral("/usr/bin/python3"), arguments);
    // Text that is not valid JSON gives a null document and so an empty object. Later lookups then
    // return default values instead of crashing.
    return QJsonDocument::fromJson(json).object();
}

QJsonObject decodeSection(const QByteArray& section, const QStringList& fields)
{
    // The folder is deleted when this object goes out of scope, so it has to live until the
    // decoder has finished reading.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/section.bin");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(section);
    // QFile buffers its writes, so the file must be closed before another process opens it.
    file.close();
    // Field types follow the path as separate arguments, in the order in which the section was
    // written.
    const QByteArray json =
        run(QStringLiteral("/usr/bin/python3"), QStringList{decoderPath(), QStringLiteral("--section"), path} + fields);
    return QJsonDocument::fromJson(json).object();
}

QJsonArray flatBlocks(const QJsonObject& file)
{
    QJsonArray out;
    flatten(file.value(QStringLiteral("blocks")).toArray(), out);
    return out;
}

QJsonArray blocksOf(const QJsonObject& file, const QString& kind)
{
    QJsonArray out;
    // The search runs over the flattened list, so blocks nested in a chain are found as well as
    // top-level ones.
    for (const QJsonValue& v : flatBlocks(file))
        if (v.toObject().value(QStringLiteral("kind")).toString() == kind)
            out.append(v);
    return out;
}

QJsonObject blockNamed(const QJsonObject& file, const QString& kind, const QString& name)
{
    for (const QJsonValue& v : blocksOf(file, kind))
        if (v.toObject().value(QStringLiteral("fields")).toObject().value(QStringLiteral("name")).toString() == name)
            return v.toObject();
    return QJsonObject();
}

QStringList outline(const QJsonObject& file)
{
    QStringList out;
    for (const QJsonValue& v : file.value(QStringLiteral("blocks")).toArray()) {
        const QJsonObject block = v.toObject();
        const QString kind = block.value(QStringLiteral("kind")).toString();
        const QJsonObject fields = block.value(QStringLiteral("fields")).toObject();
        if (kind == QLatin1String("header"))
            out << kind;
        else if (kind == QLatin1String("priorityUpdate"))
            out << kind + QLatin1Char(':') + QString::number(fields.value(QStringLiteral("priority")).toInt());
        else
            out << kind + QLatin1Char(':') + fields.value(QStringLiteral("name")).toString();
    }
    return out;
}

QString writeFile(KyU3DOutFile& file, const QString& name)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + name;
    EXPECT_EQ(file.write(path), 0u);
    return path;
}

unsigned int exportScene(const QString& path, bool lights, bool cameras, bool resample, int maxSize)
{
    // The options reach the exporter through the settings store, so they are stored before it
    // runs. They stay there after the call. Each pushPath needs its popPath, or later keys would
    // land under "U3DExport".
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("U3DExport"));
    settings->setBoolValue(QStringLiteral("ExportLights"), lights);
    settings->setBoolValue(QStringLiteral("ExportCameras"), cameras);
    settings->setBoolValue(QStringLiteral("ResampleMaps"), resample);
    settings->setIntValue(QStringLiteral("MaxImgSize"), maxSize);
    settings->popPath();
    // The answer has to be queued before writeFile asks for it. 1 accepts the options dialog,
    // while 0 cancels it.
    KyMessageService::queueAnswer(1);
    KyU3DExporter exporter;
    return exporter.writeFile(path, KyFileIOSettings());
}

} // namespace KyU3DTest
