#pragma once

// The sections of a native file as python3's struct module finds them, without the system's own
// reader: the root's sections and every definition with its class identifier, name and sections.
// Payloads come back raw, to be taken apart by the little-endian helpers below.

#include "base/kybase.h"
#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include "kytesthome.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include <cstring>
#include <functional>

struct KyTestSection
{
    int id = 0;
    QByteArray payload;
};

struct KyTestDefinition
{
    QString classId; // 8-4-4-4-12, lower case
    QString name;
    QList<KyTestSection> sections;
};

struct KyTestSectionFile
{
    QString error; // empty when python read the file to its end
    QList<KyTestSection> root;
    QList<KyTestDefinition> definitions;
};

inline const char* kyTestSectionWalker()
{
    return R"(
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
if data[:4] not in (b'KAVB', b'KAV3', b'KAVA', b'KAVS'):
    sys.exit('no native file header')
version, flags = struct.unpack_from('<II', data, 4)
pos = 12
if version >= 0x00091704:
    while True:
        (n,) = struct.unpack_from('<I', data, pos)
        pos += 4
        if n == 0xFFFFFFFF:
            break
        pos += n
def sections(pos, end):
    out = []
    while pos < end:
        n, sid = struct.unpack_from('<Ih', data, pos)
        stop = pos + 4 + n
        if n < 2 or stop > end:
            sys.exit('section framing broken at %d' % pos)
        out.append((sid, pos + 6, stop))
        pos = stop
    return out
def text(pos):
    (n,) = struct.unpack_from('<H', data, pos)
    raw = data[pos + 2:pos + 2 + 2 * n].decode('utf-16-le')
    return raw.split('\0')[0], pos + 2 + 2 * n
root, defs = [], []
for sid, body, stop in sections(pos, len(data)):
    if sid != 0xF0:
        root.append({'id': sid, 'payload': data[body:stop].hex()})
        continue
    d1, d2, d3 = struct.unpack_from('<IHH', data, body)
    d4 = data[body + 8:body + 16].hex()
    name, inner = text(body + 16)
    defs.append({'class': '%08x-%04x-%04x-%s-%s' % (d1, d2, d3, d4[:4], d4[4:]), 'name': name,
                 'sections': [{'id': i, 'payload': data[a:b].hex()} for i, a, b in sections(inner, stop)]})
print(json.dumps({'root': root, 'definitions': defs}))
)";
}

inline QList<KyTestSection> kyTestSectionList(const QJsonArray& array)
{
    QList<KyTestSection> out;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        out.append({o.value(QStringLiteral("id")).toInt(),
                    QByteArray::fromHex(o.value(QStringLiteral("payload")).toString().toLatin1())});
    }
    return out;
}

inline KyTestSectionFile kyTestReadSections(const QString& path)
{
    KyTestSectionFile file;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kyTestSectionWalker()), path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        file.error = QStringLiteral("python3: ") + QString::fromUtf8(python.readAllStandardError());
        return file;
    }
    const QJsonObject top = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    file.root = kyTestSectionList(top.value(QStringLiteral("root")).toArray());
    for (const QJsonValue& v : top.value(QStringLiteral("definitions")).toArray()) {
        const QJsonObject o = v.toObject();
        file.definitions.append({o.value(QStringLiteral("class")).toString(),
                                 o.value(QStringLiteral("name")).toString(),
                                 kyTestSectionList(o.value(QStringLiteral("sections")).toArray())});
    }
    return file;
}

inline int kyTestSectionInt(const QByteArray& payload, int offset)
{
    return offset + 4 <= payload.size() ? qFromLittleEndian<qint32>(payload.constData() + offset) : -1;
}

inline float kyTestSectionFloat(const QByteArray& payload, int offset)
{
    const quint32 bits = quint32(kyTestSectionInt(payload, offset));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A string payload: a 16-bit count of UTF-16 units, then the units; cut at a zero unit.
inline QString kyTestSectionString(const QByteArray& payload)
{
    if (payload.size() < 2)
        return QStringLiteral("<no string>");
    const int n = qFromLittleEndian<quint16>(payload.constData());
    if (payload.size() < 2 + 2 * n)
        return QStringLiteral("<short string>");
    QString text;
    for (int i = 0; i < n; ++i)
        text.append(QChar(qFromLittleEndian<quint16>(payload.constData() + 2 + 2 * i)));
    return text.section(QChar(0), 0, 0);
}

// A root object whose sections are whatever the test writes: sections that the classes under test
// never write themselves.
class KyTestRawRoot : public KyBase
{
public:
    std::function<void(KyOutFile*)> write;
    void save(KyOutFile* file) const override { write(file); }
};

inline QString kyTestFilePath(const char* name)
{
    return KyTestHome::path() + QStringLiteral("/") + QString::fromLatin1(name);
}

// The root and what it references, written with the native writer; 0 only when the file is in
// place.
inline unsigned int kyTestWriteFile(const QString& path, const KyBase* root)
{
    KyOutFile out(path, QStringLiteral("Scene"), QString());
    unsigned int result = out.open(true);
    if (result == 0)
        result = out.write(root);
    out.close();
    return out.isCommitted() ? result : (result ? result : unsigned(KY_OPERATION_FAILED));
}

inline unsigned int kyTestReadFile(const QString& path, KyBase* root)
{
    KyInFile in(path);
    unsigned int result = in.open();
    if (result == 0)
        result = in.read(root, false);
    in.close();
    return result;
}
