#pragma once

// What the morph and warp-field cases read back: a mesh's points, and the sections of a class's
// definitions as the file-format tests' walker reports them.
#include "base/kyvec3.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include <vector>

inline std::vector<KyVec3> kyMeshPoints(const KyVertexMesh& mesh)
{
    std::vector<KyVec3> out;
    const KyPnt3* p = mesh.getVerticesPtr();
    for (int i = 0; i < mesh.getNumVertices(); ++i)
        out.push_back(p[i].toVec3());
    return out;
}

using KyWalkedSections = QList<QPair<int, QByteArray>>;

// The sections (id and raw payload) of each definition of the class with that legacy number.
inline QList<KyWalkedSections> kyWalkedDefinitions(const QJsonObject& walked, unsigned int legacyId)
{
    QByteArray id(16, '\0');
    for (int i = 0; i < 4; ++i)
        id[i] = char((legacyId >> (8 * i)) & 0xff);
    const QString hex = QString::fromLatin1(id.toHex());
    QList<KyWalkedSections> result;
    for (const QJsonValue definition : walked.value(QStringLiteral("definitions")).toArray()) {
        const QJsonObject object = definition.toObject();
        if (object.value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString() != hex)
            continue;
        KyWalkedSections sections;
        for (const QJsonValue section : object.value(QStringLiteral("sections")).toArray()) {
            const QJsonObject s = section.toObject();
            sections.append({s.value(QStringLiteral("id")).toInt(),
                             QByteArray::fromHex(s.value(QStringLiteral("raw")).toString().toLatin1())});
        }
        result.append(sections);
    }
    return result;
}

// The pointer ids of a section of 8-byte local pointer records, in order.
inline QList<int> kyPointerTags(const QByteArray& payload)
{
    QList<int> tags;
    for (int at = 0; at + 8 <= payload.size(); at += 8)
        tags << qFromLittleEndian<qint16>(payload.constData() + at + 2);
    return tags;
}
