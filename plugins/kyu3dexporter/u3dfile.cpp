/*
 * Collects blocks in two linked lists and writes them as one file: header, declarations, then
 * continuations. Each list starts with a priority update made on demand, and the blocks are linked
 * through their own next pointers, so a block can be in one list only. Sizes are not known in
 * advance, so zeros are written first and patched by seeking back, per block and at last in the
 * file header.
 */
#include "u3dfile.h"

#include "u3dbitstream.h"
#include "u3dblock.h"
#include "u3dheaderblock.h"
#include "u3dio.h"
#include "u3dpriorityupdate.h"

#include <QtCore/QString>

#include <memory>

namespace {

// A chain deletes the blocks nested in it.
void deleteList(U3DBlock* block)
{
    while (block) {
        U3DBlock* next = block->getNext();
        delete block;
        block = next;
    }
}

// Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
quint64 padded(quint64 size)
{
    return (size + 3) & ~quint64(3);
}

} // namespace

U3DFile::U3DFile()
    : m_header(new U3DHeaderBlock)
{
}

U3DFile::~U3DFile()
{
    delete m_header;
    deleteList(m_declarations);
    deleteList(m_continuations);
}

void U3DFile::addDeclaration(U3DBlock* block)
{
    // Owned from here on, also when the update that opens the section cannot be made.
    std::unique_ptr<U3DBlock> owned(block);
    // The first declaration also creates the priority 0 update that heads the list.
    if (!m_declarations) {
        m_declarations = new U3DPriorityUpdate(0);
        m_lastDeclaration = m_declarations;
    }
    m_lastDeclaration->setNext(owned.release());
    m_lastDeclaration = block;
}

// Each continuation gets an update of its own with a rising priority, so the list runs update 1,
// block, update 2, block.
void U3DFile::addContinuation(U3DBlock* block)
{
    std::unique_ptr<U3DBlock> owned(block);
    auto* update = new U3DPriorityUpdate(m_nextPriority);
    ++m_nextPriority;
    if (m_lastContinuation)
        m_lastContinuation->setNext(update);
    else
        m_continuations = update;
    update->setNext(owned.release());
    m_lastContinuation = block;
}

// Suffixes are tried from 1 until one is free: a third "Skin" becomes "Skin_2" when "Skin" and
// "Skin_1" are taken.
U3DString U3DFile::makeUniqueName(const U3DString& name)
{
    const QByteArray base = name.toByteArray();
    QByteArray unique = base;
    for (unsigned int n = 1; m_taken.contains(unique); ++n)
        unique = base + '_' + QByteArray::number(n);
    m_taken.insert(unique);
    return U3DString(unique);
}

U3DString U3DFile::makeUniqueName(const QString& name)
{
    return makeUniqueName(U3DString(name));
}

// Writes the type, two zero sizes, the data, any nested blocks by recursion and the metadata, then
// returns to patch the sizes. On success fullSize includes the 12-byte block header and the sink
// stands at the block's end; on failure a partial block remains.
bool U3DFile::writeBlock(U3DIO& io, U3DBlock* block, quint64& fullSize)
{
    const quint64 start = io.tell();
    U3DBitStream header(io, false);
    header.writeU32(block->getType());
    header.writeU32(0);
    header.writeU32(0);
    header.flush();
    if (!header.isGood())
        return false;

    U3DBitStream data(io, m_compressed);
    if (block->write(data) != 0)
        return false;
    quint64 dataSize = data.flush();
    if (!data.isGood())
        return false;
    if (U3DBlock* nested = block->getModifiers()) {
        // The chain's size covers its own fields, their padding and every nested block whole.
        dataSize = padded(dataSize);
        for (; nested; nested = nested->getNext()) {
            quint64 nestedSize = 0;
            if (!writeBlock(io, nested, nestedSize))
                return false;
            dataSize += nestedSize;
        }
    }
    quint64 metaSize = 0;
    if (block->getNumMetaData() > 0) {
        U3DBitStream meta(io, m_compressed);
        if (block->writeMetaData(meta) != 0)
            return false;
        metaSize = meta.flush();
        if (!meta.isGood())
            return false;
    }
    const quint64 end = io.tell();
    // The sizes start 4 bytes in, right after the type.
    if (!io.seek(start + 4))
        return false;
    U3DBitStream sizes(io, false);
    sizes.writeU32(quint32(dataSize));
    sizes.writeU32(quint32(metaSize));
    sizes.flush();
    if (!sizes.isGood() || !io.seek(end))
        return false;
    fullSize = end - start;
    return true;
}

unsigned int U3DFile::write(U3DIO& io)
{
    m_compressed = !m_header->noCompression;
    const quint64 start = io.tell();
    quint64 size = 0;
    if (!writeBlock(io, m_header, size))
        return kyWriteFailed;
    for (U3DBlock* block = m_declarations; block; block = block->getNext())
        if (!writeBlock(io, block, size))
            return kyWriteFailed;
    const quint64 declarationSize = io.tell() - start;
    for (U3DBlock* block = m_continuations; block; block = block->getNext())
        if (!writeBlock(io, block, size))
            return kyWriteFailed;
    const quint64 fileSize = io.tell() - start;
    // Skips the 12-byte block header, then 4 bytes of version and 4 of profile, to reach the
    // declaration size.
    if (!io.seek(start + 20))
        return kyWriteFailed;
    U3DBitStream sizes(io, false);
    sizes.writeU32(quint32(declarationSize));
    sizes.writeU64(fileSize);
    sizes.flush();
    if (!sizes.isGood() || !io.seek(start + fileSize))
        return kyWriteFailed;
    return 0;
}
