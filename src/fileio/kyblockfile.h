#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

// A container of nested, self-sizing blocks of big-endian values: a block is a 32-bit id, a
// 32-bit size of its contents and the contents. A block's size is put into its header when it
// is closed, so a writer needs no sizes in advance, and a reader can step over any block, known
// or not. A block file is opened once, for reading (0) or for writing (1); a new one serves the
// next file.
class KYCORE_EXPORT KyBlockFile
{
public:
    explicit KyBlockFile(const QString& fileName);
    ~KyBlockFile();
    KyBlockFile(const KyBlockFile&) = delete;
    KyBlockFile& operator=(const KyBlockFile&) = delete;

    bool open(int mode);
    bool close();

    bool writeChar(char value);
    bool writeUChar(unsigned char value);
    bool writeShort(short value);
    bool writeUShort(unsigned short value);
    bool writeInt(int value);
    bool writeULong(unsigned long value);
    bool writeFloat(float value);
    bool writeDouble(double value);
    // At most 65535 characters, so that the count always matches; characters beyond Latin-1 are
    // written as '?'.
    bool writeString(const QString& text);
    bool writeByteArray(const QByteArray& bytes);
    // False, writing nothing, for an id of 0 or one wider than 32 bits.
    bool startBlock(unsigned long id);
    bool endBlock();

    bool readChar(char& value);
    bool readUChar(unsigned char& value);
    bool readShort(short& value);
    bool readUShort(unsigned short& value);
    bool readInt(int& value);
    bool readULong(unsigned long& value);
    bool readFloat(float& value);
    bool readDouble(double& value);
    // A count beyond what the innermost open block (or the file) still holds reads nothing.
    bool readString(QString& text);
    bool readByteArray(QByteArray& bytes);
    // The id of the block entered, 0 when no whole header could be read, the header's id is 0 or
    // the block would reach past its enclosing block or the file; nothing is entered then and the
    // position stays before the header.
    unsigned long readBlockHeader();
    // As readBlockHeader, but a block that claims more than the block around it (or the file) still
    // holds is entered with what there is: a file cut short gives what it has. 0, entering nothing,
    // when no whole header lies inside the block around it or the header's id is 0.
    unsigned long readBlockHeaderClamped();
    // The bytes a read may still take here: up to the end of the innermost block, or of the file
    // outside blocks; 0 when the file is not open for reading.
    qint64 bytesLeft() const;
    // Leaves the innermost block, landing on the byte after it.
    bool skipBlock();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
