/*
 * Supplies the defaults a block falls back on: no data fields, no nested blocks, and metadata
 * written as a count, then attributes, key and value per entry. A return of 0 means success to the
 * file writer.
 */
#include "u3dblock.h"

#include "u3dbitstream.h"

U3DBlock::U3DBlock(quint32 type)
    : m_type(type)
{
}

U3DBlock::~U3DBlock() = default;

unsigned int U3DBlock::write(U3DBitStream&)
{
    return 0;
}

unsigned int U3DBlock::writeMetaData(U3DBitStream& stream)
{
    stream.writeU32(quint32(m_metaData.count()));
    for (int i = 0; i < m_metaData.count(); ++i) {
        const MetaData& entry = m_metaData[i];
        stream.writeU32(entry.attributes);
        stream.writeString(entry.key);
        if (entry.attributes & 1u)
            stream.writeU32(0);
        else
            stream.writeString(entry.value);
    }
    return 0;
}

U3DBlock* U3DBlock::getModifiers() const
{
    return nullptr;
}

// Entries keep attributes 0, so the value goes out as a string; a repeated key adds another entry.
void U3DBlock::addMetaData(const U3DString& key, const U3DString& value)
{
    MetaData entry;
    entry.key = key;
    entry.value = value;
    m_metaData.append(entry);
}
