#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class KyBase;
class KyGUID;
class KyMatrix3;
class KyMatrix4;
class KyQuat;
class KyTimeRange;
class KyVec3;

// Writes one file of the native binary format: the header, the file information, the sections of
// the root object and a definition section for every object that is referenced by pointer, so a
// whole graph of objects lands in one file.
//
// The file is written to a temporary file of its own, made exclusively beside the target, that
// close() renames over the target only when every write succeeded; a save that fails part-way
// leaves the old file as it was. Every write reports a failed write with 0x62, and the writer
// remembers the first failure.
class KYCORE_EXPORT KyOutFile : public QObject
{
    Q_OBJECT
public:
    KyOutFile(const QString& fileName, const QString& fileType, const QString& comment);
    ~KyOutFile() override;

    // Makes the missing folders, creates the file and writes the header and the file
    // information. A storable's own file passes false: it may not define objects of its own.
    unsigned int open(bool allowLocalReferences);
    // Commits the file when nothing failed, else discards it; the writer stays closed.
    void close();
    // Drops what was written, also when every write succeeded: the target stays as it was.
    void discard();
    bool isOpen() const;
    // Whether the last close() put the file in place.
    bool isCommitted() const;
    // Why the last open() or close() failed at the file itself, in the system's words; empty when
    // it did not.
    QString getErrorString() const;
    // Whether the last close() wrote the whole file but could not rename it over the target, and
    // the temporary name it had then.
    bool renameFailed() const;
    QString getTemporaryFilename() const;
    // The first failure of a write (0 while none).
    unsigned int getWriteError() const;
    // A storable this file refers to could not write its own file. The reference is still
    // written, so the file stays readable, but the write as a whole reports the failure: the
    // storable's data would be missing when the file is read again.
    void storableNotSaved();
    bool hasUnsavedStorables() const;

    QString getPath() const;
    QString getFilename() const;
    QString getFullFilename() const;

    unsigned int startSection(short id);
    unsigned int endSection();

    unsigned int writeChar(char value);
    unsigned int writeUChar(unsigned char value);
    unsigned int writeShort(short value);
    unsigned int writeUShort(unsigned short value);
    unsigned int writeInt(int value);
    unsigned int writeULong(unsigned long value);
    unsigned int writeFloat(float value);
    unsigned int writeDouble(double value);
    unsigned int writeBool(bool value);
    unsigned int writeString(const QString& value);
    unsigned int writeCompressedString(const QString& value);
    unsigned int writeGUID(const KyGUID& value);
    unsigned int writeTimeRange(const KyTimeRange& value);
    unsigned int writeVec(const KyVec3& value);
    unsigned int writeShortVec(const KyVec3& value, float scale);
    unsigned int writeRot(const KyQuat& value);
    unsigned int writeMatrix3(const KyMatrix3& value);
    unsigned int writeMatrix4(const KyMatrix4& value);
    unsigned int writeByteArray(const QByteArray& value);
    unsigned int writePointer(const KyBase* object, short pointerId);

    unsigned int writeChars(const char* values, int n);
    unsigned int writeUChars(const unsigned char* values, int n);
    unsigned int writeShorts(const short* values, int n);
    unsigned int writeUShorts(const unsigned short* values, int n);
    unsigned int writeInts(const int* values, int n);
    unsigned int writeULongs(const unsigned long* values, int n);
    unsigned int writeFloats(const float* values, int n);
    unsigned int writeDoubles(const double* values, int n);

    unsigned int writeCharSection(short id, char value);
    unsigned int writeUCharSection(short id, unsigned char value);
    unsigned int writeShortSection(short id, short value);
    unsigned int writeUShortSection(short id, unsigned short value);
    unsigned int writeIntSection(short id, int value);
    unsigned int writeULongSection(short id, unsigned long value);
    unsigned int writeFloatSection(short id, float value);
    unsigned int writeDoubleSection(short id, double value);
    unsigned int writeBoolSection(short id, bool value);
    unsigned int writeStringSection(short id, const QString& value);
    unsigned int writeCompressedStringSection(short id, const QString& value);
    unsigned int writeTimeRangeSection(short id, const KyTimeRange& value);
    unsigned int writeVecSection(short id, const KyVec3& value);
    unsigned int writeShortVecSection(short id, const KyVec3& value, float scale);
    unsigned int writeRotSection(short id, const KyQuat& value);
    unsigned int writeMatrix3Section(short id, const KyMatrix3& value);
    unsigned int writeMatrix4Section(short id, const KyMatrix4& value);
    unsigned int writeByteArraySection(short id, const QByteArray& value);
    unsigned int writePointerSection(short id, const KyBase* object, short pointerId);

    // The root's sections, then the definition of every object referenced from it.
    unsigned int write(const KyBase* root);
    unsigned int writePointerDefinitions();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
