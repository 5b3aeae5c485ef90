#pragma once

// Native files made by hand, byte by byte, for the cases the writer never produces: chosen header
// words, legacy class numbers, damaged lengths.

#include "base/kyguid.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include <cstring>
#include <initializer_list>

class KyTestBytes
{
public:
    QByteArray bytes;

    KyTestBytes& raw(const QByteArray& b)
    {
        bytes += b;
        return *this;
    }
    KyTestBytes& u8(quint8 v)
    {
        bytes += char(v);
        return *this;
    }
    KyTestBytes& i16(qint16 v) { return put(qToLittleEndian(v)); }
    KyTestBytes& u16(quint16 v) { return put(qToLittleEndian(v)); }
    KyTestBytes& i32(qint32 v) { return put(qToLittleEndian(v)); }
    KyTestBytes& u32(quint32 v) { return put(qToLittleEndian(v)); }
    KyTestBytes& f32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        return put(qToLittleEndian(bits));
    }
    KyTestBytes& f32s(std::initializer_list<float> values)
    {
        for (float v : values)
            f32(v);
        return *this;
    }
    KyTestBytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return put(qToLittleEndian(bits));
    }
    KyTestBytes& str(const QString& text)
    {
        u16(quint16(text.size()));
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }
    // A 16-byte identifier: data1, data2, data3 and data4, little-endian as the format stores it.
    KyTestBytes& guid(quint32 d1, quint16 d2 = 0, quint16 d3 = 0, quint64 d4 = 0)
    {
        u32(d1).u16(d2).u16(d3);
        for (int k = 7; k >= 0; --k)
            u8(quint8(d4 >> (8 * k)));
        return *this;
    }
    KyTestBytes& guid(const KyGUID& id)
    {
        u32(id.data1()).u16(id.data2()).u16(id.data3());
        for (int k = 0; k < 8; ++k)
            u8(id.data4()[k]);
        return *this;
    }
    // A whole section: its length (2 + payload), its id and the payload.
    KyTestBytes& section(qint16 id, const QByteArray& payload)
    {
        return u32(quint32(payload.size() + 2)).i16(id).raw(payload);
    }
    // A section whose length field says something else than what follows.
    KyTestBytes& sectionWithLength(quint32 length, qint16 id, const QByteArray& payload)
    {
        return u32(length).i16(id).raw(payload);
    }

    // Header with any magic, version and flags.
    static KyTestBytes header(quint32 version, const char* magic = "KAVB", quint32 flags = 0)
    {
        KyTestBytes b;
        b.raw(QByteArray(magic, 4)).u32(version).u32(flags);
        return b;
    }
    // Header and a file-information block holding only the file type.
    static KyTestBytes withInfo(quint32 version, const QString& fileType = QStringLiteral("Scene"))
    {
        KyTestBytes b = header(version);
        b.section(1, KyTestBytes().str(fileType).bytes).u32(0xFFFFFFFFu);
        return b;
    }
    // A reference to the object of definition number (0 for null) under a pointer id.
    static QByteArray localRef(qint16 pointerId, qint32 number)
    {
        return KyTestBytes().i16(0xF2).i16(pointerId).i32(number).bytes;
    }
    // A definition of a file from before class identifiers: the legacy class number, the name
    // and the object's sections.
    static QByteArray legacyDefinition(quint32 legacyId, const QString& name, const QByteArray& sections)
    {
        return KyTestBytes().section(0xF0, KyTestBytes().u32(legacyId).str(name).raw(sections).bytes).bytes;
    }

    // A file the writer wrote, as an early version would have written it: the version word
    // stamped, the file-information block left out below 0.9.23.4, and legacy class numbers in
    // place of class identifiers below 1.7.1.0 (classes without one keep their identifier).
    // Definitions named in extra get those sections appended.
    static QByteArray oldFile(const QByteArray& current, quint32 version,
                              const QList<QPair<QString, QByteArray>>& extra = {})
    {
        constexpr quint32 infoBlockFrom = 0x00091704;
        constexpr quint32 classIdsFrom = 0x01070100;
        const auto le32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(current.constData() + at); };
        KyTestBytes out;
        out.raw(current.left(4)).u32(version).raw(current.mid(8, 4));
        qsizetype pos = 12;
        while (pos + 4 <= current.size() && le32(pos) != 0xFFFFFFFFu)
            pos += 4 + le32(pos);
        if (version >= infoBlockFrom)
            out.raw(current.mid(12, pos + 4 - 12));
        pos += 4;
        while (pos + 6 <= current.size()) {
            const quint32 length = le32(pos);
            const qint16 id = qFromLittleEndian<qint16>(current.constData() + pos + 4);
            QByteArray payload = current.mid(pos + 6, length - 2);
            pos += 4 + length;
            if (id == 0xF0) {
                const bool legacy = payload.mid(4, 12) == QByteArray(12, '\0');
                QByteArray head = payload.left(16);
                if (version < classIdsFrom && legacy)
                    head = payload.left(4);
                const quint16 chars = qFromLittleEndian<quint16>(payload.constData() + 16);
                const QString name =
                    QString::fromUtf16(reinterpret_cast<const char16_t*>(payload.constData() + 18), chars);
                QByteArray rest = payload.mid(16);
                for (const auto& [who, sections] : extra) {
                    if (who == name)
                        rest += sections;
                }
                payload = head + rest;
            }
            out.section(id, payload);
        }
        return out.bytes;
    }

private:
    template <typename T>
    KyTestBytes& put(T le)
    {
        bytes.append(reinterpret_cast<const char*>(&le), sizeof(le));
        return *this;
    }
};
