#pragma once

#include "kypz3binmorphfileitem.h"

#include "base/kyrefcounteditem.h"
#include "base/kytarray.h"
#include "rigging/kymorphdelta.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

class KyMorph;
class KyMorphDeltas;
class KyNode;

// A binary morph file ("PZMD", big-endian): an index of (morph, node) entries with the offsets
// of their delta blocks, read once, and the blocks, read when their morph asks. A figure asks for
// hundreds of blocks, and opening and reading each on its own costs many times reading the whole:
// at the first block the file is read whole and every block is taken from those bytes; a file too
// large to hold stays open instead and each block is read from it. Every count is checked against
// the bytes that remain, so a short or damaged file ends its index or block where its data ends.
class KyPz3BinMorphFile : public QFile, public KyRefCountedItem
{
public:
    // Reads the index; a file that does not open or is no morph file gives an empty one.
    explicit KyPz3BinMorphFile(const QString& fileName);
    ~KyPz3BinMorphFile() override;

    // The deltas of the first entry of the morph's and the node's object names, added to the
    // morph's deltas in Poser units times 243.84; false without such an entry or when its block
    // cannot be reached.
    bool loadMorph(KyMorph* morph, KyNode* node);
    // One delta block at offset into deltas.
    bool readDeltas(KyMorphDeltas* deltas, qint64 offset);

    const KyTArray<KyPz3BinMorphFileItem>& getIndex() const { return m_index; }

private:
    void readIndex();
    // One field at the position; a field the file does not hold whole gives 0 (a string leaves
    // text as it was) and marks the data as ended.
    int readInt();
    float readFloat();
    void readString(QString& text);

    KyTArray<KyPz3BinMorphFileItem> m_index{8};
    bool m_ended = false;
    // The first entry of each morph name of each node name, for a lookup without a search.
    QHash<QString, QHash<QString, int>> m_first;
    QByteArray m_encodedName;
    // Reads the file whole, or opens it for reading by block; once, at the first block.
    void openForBlocks();
    // The block's bytes at offset, at most wanted of them: from the bytes read, or read into
    // m_block; the count of bytes there.
    qint64 blockBytes(qint64 offset, qint64 wanted, const uchar*& bytes);

    // The file's bytes when it was read whole; otherwise the file kept open (-1 when it did not
    // open) and its size.
    bool m_opened = false;
    bool m_whole = false;
    std::vector<uchar> m_bytes;
    int m_descriptor = -1;
    qint64 m_size = 0;
    // A block as read from the open file, kept from one block to the next.
    std::vector<uchar> m_block;
};
