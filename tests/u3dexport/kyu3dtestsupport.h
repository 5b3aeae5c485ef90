#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class KyU3DOutFile;

namespace KyU3DTest {

// The file read by the decoder of scripts/u3d_decode.py; images cut out into imageDir when given.
// Fails the test when the decoder refuses the file.
QJsonObject decode(const QString& path, const QString& imageDir = QString());
// One bare section read by the decoder field by field (U8 ... F64, STR, CU32:<context>).
QJsonObject decodeSection(const QByteArray& section, const QStringList& fields);
// Every block of the file, nested ones after their chain, in file order.
QJsonArray flatBlocks(const QJsonObject& file);
// The blocks of one kind, in file order.
QJsonArray blocksOf(const QJsonObject& file, const QString& kind);
// The first block of that kind and name, or an empty object.
QJsonObject blockNamed(const QJsonObject& file, const QString& kind, const QString& name);
// Kind and name of every top-level block, as "kind:name" ("priorityUpdate:<n>").
QStringList outline(const QJsonObject& file);
// A program's standard output; the test fails when it does not end with status 0.
QByteArray run(const QString& program, const QStringList& arguments);
// Writes the file under the test home; answers the path.
QString writeFile(KyU3DOutFile& file, const QString& name);
// Runs the exporter on the scene with the dialog accepted under these stored options.
unsigned int exportScene(const QString& path, bool lights = true, bool cameras = true, bool resample = true,
                         int maxSize = 1024);

} // namespace KyU3DTest
