#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class KyAuthor;
class KyBase;
class KyGUID;
class KyMatrix3;
class KyMatrix4;
class KyQuat;
class KyStorable;
class KyTimeRange;
class KyVec3;
template <class T>
class KyTSharedPointer;

// Reads one file of the native binary format into a root object and the objects the file
// defines: checks the header, reads the file information, hands every section to the object that
// owns it, makes the defined objects through their class factories, resolves pointer references
// (forward ones too), finds or loads the storables kept in files of their own, and emits
// readFinished() at the end of every read.
//
// Every count and length read from the file is checked against the bytes that are really there
// before anything is allocated; a value read that does not fit its section gives 0x202 and
// leaves the value as it was, and every section is left at its own end whatever its owner read.
// After a read that failed, the objects it defined and that nobody took go with the reader.
class KYCORE_EXPORT KyInFile : public QObject
{
    Q_OBJECT
public:
    explicit KyInFile(const QString& fileName);
    ~KyInFile() override;

    unsigned int read(KyBase* root, bool merge);

    unsigned int readChar(char& value);
    unsigned int readChars(char* values, int n);
    unsigned int readUChar(unsigned char& value);
    unsigned int readUChars(unsigned char* values, int n);
    unsigned int readShort(short& value);
    unsigned int readShorts(short* values, int n);
    unsigned int readUShort(unsigned short& value);
    unsigned int readUShorts(unsigned short* values, int n);
    unsigned int readInt(int& value);
    unsigned int readInts(int* values, int n);
    unsigned int readULong(unsigned long& value);
    unsigned int readULongs(unsigned long* values, int n);
    unsigned int readFloat(float& value);
    unsigned int readFloats(float* values, int n);
    unsigned int readDouble(double& value);
    unsigned int readDoubles(double* values, int n);
    unsigned int readBool(bool& value);
    unsigned int readString(QString& value);
    unsigned int readCompressedString(QString& value);
    unsigned int readGUID(KyGUID& value);
    unsigned int readTimeRange(KyTimeRange& value);
    unsigned int readVec(KyVec3& value);
    unsigned int readShortVec(KyVec3& value, float scale);
    unsigned int readRot(KyQuat& value);
    unsigned int readMatrix3(KyMatrix3& value);
    unsigned int readMatrix4(KyMatrix4& value);
    unsigned int readByteArray(QByteArray& value);
    unsigned int readPointer();

    // The unread bytes of the section being read, so that a class can check a count it read
    // against what the file really holds before it allocates for it.
    qint64 getSectionBytesLeft() const;
    // Opens as open() does, but says nothing of a file too old or too new to read: the views that
    // only describe files ask about many of them.
    unsigned int openQuietly();
    // Where the last read first failed and why, as the log says it: "At offset 120 (a section of
    // the root (KyScene)): Read Error". Empty while nothing failed.
    QString getFailureText() const;
    // Whether something keeps the object: a parent, a shared pointer, the element whose data it
    // is, the tree whose group it is, the scene that lists it. What a failed read defined and no
    // one keeps goes with the reader.
    static bool isTaken(const KyBase* object);
    // Deletes those of the objects that are alive and that no one keeps.
    static void deleteUntaken(const QList<QPointer<KyBase>>& objects);

public slots:
    unsigned int open();
    void close();
    bool exists() const;
    QString getFilename() const;
    QString getFiletype() const;
    unsigned int getVersion() const;
    KyAuthor* getAuthor() const;
    QString getAuthorComment() const;
    bool isMerge() const;

signals:
    void unableToFindFile(const QString& file);
    void readFinished();

private:
    // The storable is held from the moment it is made, so that its own file cannot release it
    // while it loads.
    unsigned int findOrLoadStorable(const KyGUID& classId, const QString& path,
                                    KyTSharedPointer<KyStorable>& storable);

    struct Private;
    std::unique_ptr<Private> d;
};
