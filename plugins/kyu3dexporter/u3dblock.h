#pragma once

#include "u3dstring.h"

class U3DBitStream;

// One block of the file: its type, its metadata and the next block of its list. Subclasses write
// their data fields; a modifier chain also answers the blocks nested in it.
class U3DBlock : public U3D
{
public:
    struct MetaData
    {
        // 0: the value is a string; 1: binary, written with no bytes.
        quint32 attributes = 0;
        U3DString key;
        U3DString value;
    };

    explicit U3DBlock(quint32 type);
    virtual ~U3DBlock();
    U3DBlock(const U3DBlock&) = delete;
    U3DBlock& operator=(const U3DBlock&) = delete;

    virtual unsigned int write(U3DBitStream& stream);
    virtual unsigned int writeMetaData(U3DBitStream& stream);
    virtual U3DBlock* getModifiers() const;

    quint32 getType() const { return m_type; }
    void addMetaData(const U3DString& key, const U3DString& value);
    int getNumMetaData() const { return m_metaData.count(); }
    U3DBlock* getNext() const { return m_next; }
    void setNext(U3DBlock* next) { m_next = next; }

private:
    quint32 m_type;
    U3DTList<MetaData> m_metaData;
    U3DBlock* m_next = nullptr;
};
