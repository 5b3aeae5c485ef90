/*
 * Writes a binary, little-endian file made of sections, each a 32-bit length, a 16-bit id and its
 * payload. open() makes missing folders, creates the file and writes the header; then values go
 * into one open section at a time, through a buffer. writePointer() stores a number for a
 * referenced local object and queues the object, and writePointerDefinitions() writes the queued
 * ones, which may queue more. The first failed write sticks in writeError and stops later ones.
 * close() puts the file in place only if writeError is 0; discard() drops it.
 */
#include "fileio/kyoutfile.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kybase.h"
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyerrorcodes.h"
#include "base/kyguid.h"
#include "base/kylocalcipher.h"
#include "base/kymatrix3.h"
#include "base/kymatrix4.h"
#include "base/kyquat.h"
#include "base/kyreplacingfile.h"
#include "base/kystorable.h"
#include "base/kytimerange.h"
#include "base/kyvec3.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QtEndian>

#include <cmath>
#include <vector>

namespace {

constexpr qint64 kyOutFileBufferSize = 1 << 16;
constexpr int kyOutFileMaxStringUnits = 0xFFFF;
// Stands where a section id would, so a definition begins with a length and an id just as a
// section does.
constexpr short kyOutFileDefinitionId = 0xF0;
// This and the next lead the payload of a pointer and tell what follows the pointer id: an object
// number for a local pointer, a class identifier and a file name for a storable one.
constexpr short kyOutFileLocalPointer = 0xF2;
constexpr short kyOutFileStorablePointer = 0xF3;
constexpr quint32 kyOutFileFlags = 0;

// The low 16 bits of component / scale truncated toward zero; a quotient that is no number or out
// of every integer's range stores 0 rather than reaching undefined conversions.
qint16 kyOutFileShortComponent(float component, float scale)
{
    // With scale 0.5, 3.5 stores 7 and -2.75 stores -5. With scale 1, 35000 keeps its low 16 bits
    // and reads back as -30536. A scale of 0 gives infinity or no number, which the test below
    // turns into 0.
    const double q = std::trunc(double(component) / double(scale));
    if (!std::isfinite(q) || std::fabs(q) >= 9.0e18)
        return 0;
    return qint16(quint16(quint64(qint64(q)) & 0xFFFF));
}

} // namespace

// State and byte-level writing behind the public methods. Positions count from the start of the
// file, buffered bytes included, so a section or definition can remember where its length stands
// and patch it there later.
struct KyOutFile::Private
{
    // What kind of section is open; fixed-size kinds get their final length when they are opened.
    enum class Section {
        None,
        Generic,
        Char,
        Short,
        Int,
        ULong,
        Float,
        Double,
        Bool,
        String,
        TimeRange,
        Vec,
        ShortVec,
        Rot,
        Matrix3,
        Matrix4,
        ByteArray,
        CompressedString,
        Pointer
    };

    // Payload size written with the length field when a section opens; -1 for sections whose length
    // endSection() patches.
    static int payloadSize(Section kind)
    {
        // Each number must match what the value writer puts: Matrix3 is 4 bytes of flags and 12
        // floats, 4 + 48 = 52, and ShortVec is three 16-bit numbers, 6. A mismatch would leave a
        // wrong length, as endSection() does not correct these kinds.
        switch (kind) {
        case Section::Char:
        case Section::Bool:
            return 1;
        case Section::Short:
            return 2;
        case Section::Int:
        case Section::ULong:
        case Section::Float:
            return 4;
        case Section::Double:
        case Section::TimeRange:
            return 8;
        case Section::Vec:
            return 12;
        case Section::ShortVec:
            return 6;
        case Section::Rot:
            return 16;
        case Section::Matrix3:
            return 52;
        case Section::Matrix4:
            return 64;
        default:
            return -1;
        }
    }

    QString path;
    QString fileName;
    QString fileType;
    QString comment;
    std::unique_ptr<KyReplacingFile> file;
    // Why the last open or close failed, and the temporary name a failed rename left behind.
    QString errorString;
    QString temporaryName;
    bool renameFailed = false;
    // Bytes not yet handed to the file; bufferStart is the file position of the first of them.
    QByteArray buffer;
    qint64 bufferStart = 0;
    Section open = Section::None;
    qint64 sectionStart = 0;
    // Whether writePointer() may store object numbers; null pointers need it too, as they are
    // stored as number 0.
    bool allowLocal = false;
    // Sticky: once it is set, put() and patch32() write nothing until open() resets it, so callers
    // may check only the last of several writes.
    unsigned int writeError = 0;
    int unsavedStorables = 0;
    bool committed = false;
    // Object identity to its 0-based definition number, in order of first reference.
    QHash<const KyBase*, int> numbers;
    // An object's position in the queue equals its number; queueHead is the first whose definition
    // is still to be written.
    std::vector<const KyBase*> queue;
    size_t queueHead = 0;

    qint64 position() const { return bufferStart + buffer.size(); }

    // Hands the buffer to the file. After an earlier error the bytes are dropped, not written.
    // bufferStart moves on in both cases, so position() gives the same value before and after.
    bool flush()
    {
        if (buffer.isEmpty())
            return writeError == 0;
        if (writeError == 0) {
            if (!file->write(buffer.constData(), buffer.size()))
                writeError = KY_OPERATION_FAILED;
        }
        bufferStart += buffer.size();
        buffer.resize(0);
        return writeError == 0;
    }

    bool put(const void* data, qint64 n)
    {
        if (writeError != 0)
            return false;
        // The whole item goes in before the size is tested, so a length field is never split
        // between file and buffer. patch32() depends on that.
        buffer.append(static_cast<const char*>(data), n);
        if (buffer.size() >= kyOutFileBufferSize)
            return flush();
        return true;
    }

    template <typename T>
    bool putLE(T value)
    {
        T le = qToLittleEndian(value);
        return put(&le, sizeof(le));
    }

    bool putFloat(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return putLE(bits);
    }

    bool putDouble(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return putLE(bits);
    }

    // Writes a 32-bit value over bytes already written, in the buffer when they are still there.
    bool patch32(qint64 at, quint32 value)
    {
        if (writeError != 0)
            return false;
        const quint32 le = qToLittleEndian(value);
        // A length still in the buffer is fixed in memory: at 70000 with bufferStart 65540 it is
        // at offset 4460. One already handed over needs the buffer flushed first and is then
        // written at its place in the file.
        if (at >= bufferStart) {
            std::memcpy(buffer.data() + (at - bufferStart), &le, sizeof(le));
            return true;
        }
        if (!flush())
            return false;
        if (!file->writeAt(at, reinterpret_cast<const char*>(&le), 4))
            writeError = KY_OPERATION_FAILED;
        return writeError == 0;
    }

    unsigned int result(bool ok) const { return ok ? 0 : KY_OPERATION_FAILED; }

    unsigned int openSection(short id, Section kind);
    template <typename Stored, typename T>
    unsigned int writeArray(const T* values, int n);
    template <typename Write>
    unsigned int writeSingle(KyOutFile* out, short id, Section kind, Write write);
    unsigned int writeDefinition(KyOutFile* out, const KyBase* object);

    // Gives an object the same number on each call, so shared and circular references lead to one
    // definition. A new one gets the count so far, 0 for the first, and joins the queue at that
    // position.
    int number(const KyBase* object)
    {
        auto it = numbers.constFind(object);
        if (it != numbers.constEnd())
            return it.value();
        const int n = int(numbers.size());
        numbers.insert(object, n);
        queue.push_back(object);
        return n;
    }
};

KyOutFile::KyOutFile(const QString& fileName, const QString& fileType, const QString& comment)
    : d(std::make_unique<Private>())
{
    if (fileName.isEmpty())
        qWarning("Empty filename passed to KyOutFile::KyOutFile()");
    // Only "/" separates: names inside the system always use it.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    // "a/b.txt" splits into "a/" and "b.txt". A name with no slash, or with one only at the start,
    // leaves the path empty, and open() refuses that.
    if (slash >= 1) {
        d->path = fileName.left(slash + 1);
        d->fileName = fileName.mid(slash + 1);
    } else {
        d->fileName = fileName;
    }
    d->fileType = fileType;
    d->comment = comment;
}

KyOutFile::~KyOutFile()
{
    // A writer that goes out of scope while open still commits its file unless a write failed. A
    // caller that wants it dropped must call discard() first, after which this does nothing.
    close();
}

// The header is four letters, the version, the flags, section 1 with the file type, section 2 with
// the author if there is one, section 3 with the comment if it is not empty, and an end mark. A
// failure while writing it leaves the file open, to be ended with close() or discard().
unsigned int KyOutFile::open(bool allowLocalReferences)
{
    if (d->file)
        return KY_ILLEGAL_OPERATION;
    d->errorString.clear();
    if (d->path.isEmpty()) {
        d->errorString = tr("the file has no folder");
        return KY_OPERATION_FAILED;
    }

    // Make every missing folder level from the nearest existing ancestor down.
    const QString folder = d->path.left(d->path.size() - 1);
    if (!QFileInfo(folder).isDir()) {
        // Strips one level at a time until a folder exists. For "C:/a/b/c" with only "C:/a"
        // present, existing ends as "C:/a". An empty result stands for the root of a path that
        // starts with a slash.
        QString existing = folder;
        for (;;) {
            const qsizetype cut = existing.lastIndexOf(QLatin1Char('/'));
            if (cut < 0) {
                d->errorString = tr("no folder of \"%1\" exists").arg(folder);
                return KY_OPERATION_FAILED;
            }
            existing = existing.left(cut);
            if (existing.isEmpty() || QFileInfo(existing).isDir())
                break;
        }
        // Walks forward again from there, since mkdir() makes a single level per call. In the
        // example done starts at 4, and "C:/a/b" and then "C:/a/b/c" are made. A level that is a
        // folder by now is accepted.
        qsizetype done = existing.size();
        while (done < folder.size()) {
            qsizetype next = folder.indexOf(QLatin1Char('/'), done + 1);
            if (next < 0)
                next = folder.size();
            const QString level = folder.left(next);
            if (!QFileInfo(level).isDir() && !QDir().mkdir(level)) {
                d->errorString = tr("the folder \"%1\" cannot be made").arg(level);
                return KY_OPERATION_FAILED;
            }
            done = next;
        }
    }

    d->temporaryName.clear();
    d->renameFailed = false;
    d->file = std::make_unique<KyReplacingFile>(getFullFilename());
    if (!d->file->create()) {
        d->errorString = d->file->errorString();
        d->file.reset();
        return KY_OPERATION_FAILED;
    }
    // The extra 1024 bytes take the small item that pushes the buffer over its limit, as put()
    // appends before it flushes.
    d->buffer.reserve(int(kyOutFileBufferSize + 1024));
    d->bufferStart = 0;
    d->writeError = 0;
    d->committed = false;
    d->open = Private::Section::None;

    d->put("KAVB", 4);
    const bool versionOk = d->putLE(quint32(KyApp::getVersion()));
    const bool flagsOk = d->putLE(kyOutFileFlags);
    if (!versionOk || !flagsOk)
        return KY_OPERATION_FAILED;

    d->allowLocal = allowLocalReferences;
    unsigned int result = writeStringSection(1, d->fileType);
    const KyAuthor* author = kyApp ? kyApp->getCurrentAuthor() : nullptr;
    if (author && result == 0) {
        // One section holds all three texts, each as a byte array with its own length. It is
        // closed even after a failed write, and the first error is the one reported.
        result = startSection(2);
        for (const QString& text : {author->getName(), author->getEmail(), author->getUrl()}) {
            // The text's UTF-16 units and one zero unit, enciphered.
            QByteArray plain(int((text.size() + 1) * 2), '\0');
            for (qsizetype i = 0; i < text.size(); ++i)
                qToLittleEndian<quint16>(text.at(i).unicode(), plain.data() + 2 * i);
            if (result == 0)
                result = writeByteArray(kyLocalEncrypt(plain));
        }
        const unsigned int end = endSection();
        if (result == 0)
            result = end;
    }
    if (!d->comment.isEmpty() && result == 0)
        result = writeCompressedStringSection(3, d->comment);
    // Stands where the next section's length would be, so it marks the end of the header sections.
    const quint32 endMark = 0xFFFFFFFF;
    if (!d->putLE(endMark) && result == 0)
        result = KY_OPERATION_FAILED;
    return result;
}

void KyOutFile::close()
{
    if (!d->file)
        return;
    // A section left open would leave its length unwritten; close it so the file stays sound.
    if (d->open != Private::Section::None)
        endSection();
    // After the flush writeError covers the last buffered bytes too, so the choice between cancel
    // and commit below rests on the full result.
    d->flush();
    d->temporaryName = d->file->temporaryName();
    if (d->writeError != 0) {
        d->errorString = d->file->errorString();
        d->file->cancel();
        d->committed = false;
    } else {
        d->committed = d->file->commit();
        if (!d->committed) {
            d->writeError = KY_OPERATION_FAILED;
            d->errorString = d->file->errorString();
            d->renameFailed = d->file->renameFailed();
        }
    }
    if (d->committed || !d->renameFailed)
        d->temporaryName.clear();
    d->file.reset();
    d->open = Private::Section::None;
}

// Gives up the file without committing it and drops the buffered bytes. With d->file null
// afterwards, close() and the destructor have nothing to do.
void KyOutFile::discard()
{
    if (!d->file)
        return;
    d->errorString = d->file->errorString();
    d->renameFailed = false;
    d->temporaryName.clear();
    d->file->cancel();
    d->file.reset();
    d->committed = false;
    d->open = Private::Section::None;
    d->buffer.resize(0);
}

bool KyOutFile::isOpen() const
{
    return d->file != nullptr;
}

void KyOutFile::storableNotSaved()
{
    ++d->unsavedStorables;
}

bool KyOutFile::hasUnsavedStorables() const
{
    return d->unsavedStorables != 0;
}

bool KyOutFile::isCommitted() const
{
    return d->committed;
}

QString KyOutFile::getErrorString() const
{
    return d->errorString;
}

bool KyOutFile::renameFailed() const
{
    return d->renameFailed;
}

QString KyOutFile::getTemporaryFilename() const
{
    return d->temporaryName;
}

// 0 while no write has failed. A failed commit in close() also sets it, so it can be asked after
// closing.
unsigned int KyOutFile::getWriteError() const
{
    return d->writeError;
}

QString KyOutFile::getPath() const
{
    return d->path;
}

QString KyOutFile::getFilename() const
{
    return d->fileName;
}

QString KyOutFile::getFullFilename() const
{
    return d->path + d->fileName;
}

// ---------------------------------------------------------------------------------------------
// Sections

// Shared by every section writer.
unsigned int KyOutFile::Private::openSection(short id, Private::Section kind)
{
    if (!file || open != Private::Section::None)
        return KY_ILLEGAL_OPERATION;
    const int payload = payloadSize(kind);
    open = kind;
    sectionStart = position();
    // A fixed kind gets its final length, an int 2 + 4 = 6 with the id counted in; the others get
    // 2 for now. The section counts as open even when this write fails, so endSection() is still
    // due.
    return result(putLE(quint32(payload < 0 ? 2 : 2 + payload)) && putLE(qint16(id)));
}

unsigned int KyOutFile::startSection(short id)
{
    return d->openSection(id, Private::Section::Generic);
}

unsigned int KyOutFile::endSection()
{
    if (!d->file || d->open == Private::Section::None)
        return KY_ILLEGAL_OPERATION;
    const Private::Section kind = d->open;
    d->open = Private::Section::None;
    if (Private::payloadSize(kind) >= 0)
        return d->result(d->writeError == 0);
    // The length counts everything after its own 4 bytes. A string section with "ab" has 2 bytes
    // of id, 2 of count and 4 of text, so it ends 12 bytes after its start and the length is 8.
    const qint64 length = d->position() - d->sectionStart - 4;
    return d->result(d->patch32(d->sectionStart, quint32(length)));
}

// ---------------------------------------------------------------------------------------------
// Values

#define KY_OUTFILE_NEED_SECTION()                                                                  \
    do {                                                                                           \
        if (!d->file || d->open == Private::Section::None)                                         \
            return KY_ILLEGAL_OPERATION;                                                       \
    } while (0)

// Like the value writers that follow, it puts a bare value with no type mark, so a reader must
// take the values in the same order and widths.
unsigned int KyOutFile::writeChar(char value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->put(&value, 1));
}

unsigned int KyOutFile::writeUChar(unsigned char value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->put(&value, 1));
}

unsigned int KyOutFile::writeShort(short value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putLE(qint16(value)));
}

unsigned int KyOutFile::writeUShort(unsigned short value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putLE(quint16(value)));
}

unsigned int KyOutFile::writeInt(int value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putLE(qint32(value)));
}

unsigned int KyOutFile::writeULong(unsigned long value)
{
    KY_OUTFILE_NEED_SECTION();
    // The file holds 32 bits on every platform; where unsigned long has 64, the upper half is
    // dropped.
    return d->result(d->putLE(quint32(value)));
}

unsigned int KyOutFile::writeFloat(float value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putFloat(value));
}

unsigned int KyOutFile::writeDouble(double value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putDouble(value));
}

unsigned int KyOutFile::writeBool(bool value)
{
    KY_OUTFILE_NEED_SECTION();
    const char byte = value ? 1 : 0;
    return d->result(d->put(&byte, 1));
}

unsigned int KyOutFile::writeString(const QString& value)
{
    KY_OUTFILE_NEED_SECTION();
    qsizetype n = value.size();
    if (n > kyOutFileMaxStringUnits) {
        // The 16-bit count cannot say more; never split a surrogate pair.
        n = kyOutFileMaxStringUnits;
        // At 70000 units n becomes 65535, or 65534 if the last unit kept would open a surrogate
        // pair. The count written below is this n, so count and text still agree.
        if (value.at(n - 1).isHighSurrogate())
            --n;
        qWarning("Text of %lld characters cut to %lld in KyOutFile::writeString()",
                 static_cast<long long>(value.size()), static_cast<long long>(n));
    }
    bool ok = d->putLE(quint16(n));
    for (qsizetype i = 0; i < n && ok; ++i)
        ok = d->putLE(quint16(value.at(i).unicode()));
    return d->result(ok);
}

unsigned int KyOutFile::writeCompressedString(const QString& value)
{
    KY_OUTFILE_NEED_SECTION();
    // Two bytes for each unit and two for a closing zero: "ab" makes 6 bytes to pack. The size
    // stored ahead is that of the packed bytes and has 32 bits, so the limit of writeString() does
    // not apply.
    QByteArray plain(int((value.size() + 1) * 2), '\0');
    for (qsizetype i = 0; i < value.size(); ++i)
        qToLittleEndian<quint16>(value.at(i).unicode(), plain.data() + 2 * i);
    const QByteArray packed = qCompress(plain);
    return d->result(d->putLE(quint32(packed.size())) && d->put(packed.constData(), packed.size()));
}

unsigned int KyOutFile::writeGUID(const KyGUID& value)
{
    KY_OUTFILE_NEED_SECTION();
    // 4 + 2 + 2 + 8 = 16 bytes; the last eight are single bytes and keep their order.
    const bool ok = d->putLE(quint32(value.data1())) && d->putLE(quint16(value.data2())) &&
                    d->putLE(quint16(value.data3())) && d->put(value.data4(), 8);
    return d->result(ok);
}

unsigned int KyOutFile::writeTimeRange(const KyTimeRange& value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putLE(qint32(value.getStart())) && d->putLE(qint32(value.getEnd())));
}

unsigned int KyOutFile::writeVec(const KyVec3& value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putFloat(value.x) && d->putFloat(value.y) && d->putFloat(value.z));
}

unsigned int KyOutFile::writeShortVec(const KyVec3& value, float scale)
{
    KY_OUTFILE_NEED_SECTION();
    const bool ok = d->putLE(kyOutFileShortComponent(value.x, scale)) &&
                    d->putLE(kyOutFileShortComponent(value.y, scale)) &&
                    d->putLE(kyOutFileShortComponent(value.z, scale));
    return d->result(ok);
}

unsigned int KyOutFile::writeRot(const KyQuat& value)
{
    KY_OUTFILE_NEED_SECTION();
    float x, y, z, w;
    value.getValue(x, y, z, w);
    return d->result(d->putFloat(x) && d->putFloat(y) && d->putFloat(z) && d->putFloat(w));
}

unsigned int KyOutFile::writeMatrix3(const KyMatrix3& value)
{
    KY_OUTFILE_NEED_SECTION();
    bool ok = d->putLE(quint32(value.getFlags()));
    const float* floats = value.getValue();
    for (int i = 0; i < 12 && ok; ++i)
        ok = d->putFloat(floats[i]);
    return d->result(ok);
}

unsigned int KyOutFile::writeMatrix4(const KyMatrix4& value)
{
    KY_OUTFILE_NEED_SECTION();
    bool ok = true;
    for (int i = 0; i < 16 && ok; ++i)
        ok = d->putFloat(value[i]);
    return d->result(ok);
}

unsigned int KyOutFile::writeByteArray(const QByteArray& value)
{
    KY_OUTFILE_NEED_SECTION();
    return d->result(d->putLE(quint32(value.size())) && d->put(value.constData(), value.size()));
}

// Writes a reference, not the object. A storable gives its class identifier and file name and is
// told to save itself; any other object gives a number and waits for its definition; null gives
// number 0. The last two are refused unless open() allowed local references.
unsigned int KyOutFile::writePointer(const KyBase* object, short pointerId)
{
    KY_OUTFILE_NEED_SECTION();
    const KyStorable* storable =
        object && object->inherits("KyStorable") ? static_cast<const KyStorable*>(object) : nullptr;
    if (!storable && !d->allowLocal)
        return KY_ILLEGAL_OPERATION;
    bool ok = d->putLE(qint16(storable ? kyOutFileStorablePointer : kyOutFileLocalPointer)) &&
              d->putLE(qint16(pointerId));
    if (!storable) {
        // number() counts from 0, and 1 is added so that 0 is left for null: the first object is
        // stored as 1.
        const qint32 number = object ? d->number(object) + 1 : 0;
        return d->result(ok && d->putLE(number));
    }

    unsigned int result = 0;
    const QString name = storable->getFilename();
    KyGUID classId;
    const KyClassFactory* factory =
        KyCoreFactories::findClassFactory(QString::fromLatin1(object->metaObject()->className()));
    if (factory) {
        classId = factory->classID();
    } else {
        qDebug("No class factory for %s can be found", object->metaObject()->className());
        // The missing factory is reported at the end, yet an identifier and the name are still
        // written, so the payload keeps its layout.
        result = KY_OPERATION_FAILED;
    }
    const unsigned int guid = writeGUID(classId);
    const unsigned int text = writeString(name);
    if (!ok || guid != 0 || text != 0)
        return KY_OPERATION_FAILED;
    // The storable keeps itself in a file of its own; nothing of it goes into this one.
    const int unsaved = d->unsavedStorables;
    // A failure in here shows as a rise of the count, which storableNotSaved() raises.
    storable->save(this);
    if (d->unsavedStorables != unsaved)
        result = KY_OPERATION_FAILED;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Arrays

template <typename Stored, typename T>
unsigned int KyOutFile::Private::writeArray(const T* values, int n)
{
    // Puts n values one after the other with no count ahead of them, so the caller must store n
    // itself if a reader is to know it. An n below 1 and a null pointer are refused, not taken as
    // an empty array.
    if (!file || open == Private::Section::None)
        return KY_ILLEGAL_OPERATION;
    if (n < 1 || !values)
        return KY_ILLEGAL_ARGUMENT;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
        // Floating values need the bit copy of putFloat() and putDouble(); integers are first cut
        // to the stored width, so a 64-bit unsigned long becomes 32 bits here too.
        if constexpr (std::is_same_v<Stored, float>)
            ok = putFloat(values[i]);
        else if constexpr (std::is_same_v<Stored, double>)
            ok = putDouble(values[i]);
        else
            ok = putLE(Stored(values[i]));
    }
    return result(ok);
}

unsigned int KyOutFile::writeChars(const char* values, int n)
{
    return d->writeArray<qint8>(values, n);
}

unsigned int KyOutFile::writeUChars(const unsigned char* values, int n)
{
    return d->writeArray<quint8>(values, n);
}

unsigned int KyOutFile::writeShorts(const short* values, int n)
{
    return d->writeArray<qint16>(values, n);
}

unsigned int KyOutFile::writeUShorts(const unsigned short* values, int n)
{
    return d->writeArray<quint16>(values, n);
}

unsigned int KyOutFile::writeInts(const int* values, int n)
{
    return d->writeArray<qint32>(values, n);
}

unsigned int KyOutFile::writeULongs(const unsigned long* values, int n)
{
    return d->writeArray<quint32>(values, n);
}

unsigned int KyOutFile::writeFloats(const float* values, int n)
{
    return d->writeArray<float>(values, n);
}

unsigned int KyOutFile::writeDoubles(const double* values, int n)
{
    return d->writeArray<double>(values, n);
}

// ---------------------------------------------------------------------------------------------
// Single-value sections

// Opens a section of the kind, writes the value with the writer's own value writer and closes it.
template <typename Write>
unsigned int KyOutFile::Private::writeSingle(KyOutFile* out, short id, Private::Section kind,
                                             Write write)
{
    const unsigned int opened = openSection(id, kind);
    // Only a refused opening stops here, since a section that is open then belongs to an earlier
    // call and must not be ended. After a failed write the new section is open, so the lines below
    // still close it.
    if (opened == KY_ILLEGAL_OPERATION)
        return opened;
    const unsigned int written = write();
    const unsigned int closed = out->endSection();
    if (opened != 0)
        return opened;
    return written != 0 ? written : closed;
}

// This and the single-value sections below pair a kind with a value writer. For a fixed-size kind
// the writer must put exactly the bytes that payloadSize() promises.
unsigned int KyOutFile::writeCharSection(short id, char value)
{
    return d->writeSingle(this, id, Private::Section::Char,
                           [&] { return writeChar(value); });
}

unsigned int KyOutFile::writeUCharSection(short id, unsigned char value)
{
    return d->writeSingle(this, id, Private::Section::Char,
                           [&] { return writeUChar(value); });
}

unsigned int KyOutFile::writeShortSection(short id, short value)
{
    return d->writeSingle(this, id, Private::Section::Short,
                           [&] { return writeShort(value); });
}

unsigned int KyOutFile::writeUShortSection(short id, unsigned short value)
{
    return d->writeSingle(this, id, Private::Section::Short,
                           [&] { return writeUShort(value); });
}

unsigned int KyOutFile::writeIntSection(short id, int value)
{
    return d->writeSingle(this, id, Private::Section::Int,
                           [&] { return writeInt(value); });
}

unsigned int KyOutFile::writeULongSection(short id, unsigned long value)
{
    return d->writeSingle(this, id, Private::Section::ULong,
                           [&] { return writeULong(value); });
}

unsigned int KyOutFile::writeFloatSection(short id, float value)
{
    return d->writeSingle(this, id, Private::Section::Float,
                           [&] { return writeFloat(value); });
}

unsigned int KyOutFile::writeDoubleSection(short id, double value)
{
    return d->writeSingle(this, id, Private::Section::Double,
                           [&] { return writeDouble(value); });
}

unsigned int KyOutFile::writeBoolSection(short id, bool value)
{
    return d->writeSingle(this, id, Private::Section::Bool,
                           [&] { return writeBool(value); });
}

unsigned int KyOutFile::writeStringSection(short id, const QString& value)
{
    return d->writeSingle(this, id, Private::Section::String,
                           [&] { return writeString(value); });
}

unsigned int KyOutFile::writeCompressedStringSection(short id, const QString& value)
{
    return d->writeSingle(this, id, Private::Section::CompressedString,
                           [&] { return writeCompressedString(value); });
}

unsigned int KyOutFile::writeTimeRangeSection(short id, const KyTimeRange& value)
{
    return d->writeSingle(this, id, Private::Section::TimeRange,
                           [&] { return writeTimeRange(value); });
}

unsigned int KyOutFile::writeVecSection(short id, const KyVec3& value)
{
    return d->writeSingle(this, id, Private::Section::Vec,
                           [&] { return writeVec(value); });
}

unsigned int KyOutFile::writeShortVecSection(short id, const KyVec3& value, float scale)
{
    return d->writeSingle(this, id, Private::Section::ShortVec,
                           [&] { return writeShortVec(value, scale); });
}

unsigned int KyOutFile::writeRotSection(short id, const KyQuat& value)
{
    return d->writeSingle(this, id, Private::Section::Rot,
                           [&] { return writeRot(value); });
}

unsigned int KyOutFile::writeMatrix3Section(short id, const KyMatrix3& value)
{
    return d->writeSingle(this, id, Private::Section::Matrix3,
                           [&] { return writeMatrix3(value); });
}

unsigned int KyOutFile::writeMatrix4Section(short id, const KyMatrix4& value)
{
    return d->writeSingle(this, id, Private::Section::Matrix4,
                           [&] { return writeMatrix4(value); });
}

unsigned int KyOutFile::writeByteArraySection(short id, const QByteArray& value)
{
    return d->writeSingle(this, id, Private::Section::ByteArray,
                           [&] { return writeByteArray(value); });
}

// Pointer has no fixed payload: a local reference takes 2 + 2 + 4 = 8 bytes, and a storable one
// varies with its file name.
unsigned int KyOutFile::writePointerSection(short id, const KyBase* object, short pointerId)
{
    return d->writeSingle(this, id, Private::Section::Pointer,
                           [&] { return writePointer(object, pointerId); });
}

// ---------------------------------------------------------------------------------------------
// Whole files

unsigned int KyOutFile::write(const KyBase* root)
{
    unsigned int result = 0;
    try {
        // Saving the root numbers the local objects it refers to; writePointerDefinitions() then
        // writes these and whatever they refer to in turn. A null root goes straight to the
        // definitions.
        if (root)
            root->save(this);
        result = writePointerDefinitions();
    } catch (const QString& text) {
        if (kyApp)
            kyApp->statusLine(tr("Error saving file: %1").arg(text), true);
        result = KY_UNHANDLED_EXCEPTION;
    } catch (...) {
        if (kyApp)
            kyApp->statusLine(tr("Unknown error saving file."), true);
        result = KY_UNHANDLED_EXCEPTION;
    }
    // An unsaved storable does not set writeError, so the call reports a failure while close() can
    // still put this file in place.
    if (result == 0 && d->unsavedStorables != 0)
        result = KY_OPERATION_FAILED;
    // A file whose writing broke off is incomplete: close() must not put it in place.
    if (result == KY_UNHANDLED_EXCEPTION && d->writeError == 0)
        d->writeError = KY_UNHANDLED_EXCEPTION;
    return result;
}

// Writes the definition of one object: its class identifier, its name and its own sections. An
// object without a factory gets a definition with the zero identifier and no sections, which a
// reader skips as an unknown class, so definitions keep the positions their numbers say.
unsigned int KyOutFile::Private::writeDefinition(KyOutFile* out, const KyBase* object)
{
    Private* d = this;
    if (!d->file || d->open != Private::Section::None)
        return KY_ILLEGAL_OPERATION;
    if (!object)
        return KY_ILLEGAL_ARGUMENT;
    unsigned int result = 0;
    const char* className = object->metaObject()->className();
    const KyClassFactory* factory = KyCoreFactories::findClassFactory(QString::fromLatin1(className));
    if (!factory) {
        qDebug("No class factory for %s can be found", className);
        result = KY_OPERATION_FAILED;
    }
    const qint64 start = d->position();
    // The length is a placeholder until the object has saved itself. For an unnamed object without
    // a factory it ends up as 2 + 16 + 2 = 20: id, identifier and string count.
    d->putLE(quint32(0));
    d->putLE(qint16(kyOutFileDefinitionId));
    // The header is written outside any section; open a generic one only to use the value writers.
    d->open = Private::Section::Generic;
    out->writeGUID(factory ? factory->classID() : KyGUID());
    out->writeString(object->objectName());
    // Back to none before save(), or the object's first startSection() would be refused.
    d->open = Private::Section::None;
    if (factory) {
        object->save(out);
        if (d->open != Private::Section::None) {
            qDebug("%s failed to close one or more sections during save operation",
                   qPrintable(object->objectName()));
            out->endSection();
        }
    }
    // The writes above go unchecked because patch32() fails if one of them did.
    if (!d->patch32(start, quint32(d->position() - start - 4)))
        return KY_OPERATION_FAILED;
    return result;
}

unsigned int KyOutFile::writePointerDefinitions()
{
    // An open section is ended first; otherwise writeDefinition() would refuse the first object.
    if (d->open != Private::Section::None) {
        endSection();
        qDebug("File section was still open when calling KyOutFile::writePointerDefinitions()");
    }
    if (kyApp)
        kyApp->startProgress(tr("Writing data"), 1000, false, false);
    unsigned int result = 0;
    int shown = -1;
    const KyBase* object = nullptr;
    try {
        // Saving an object may call number() and lengthen the queue, so the size is read again
        // each time and the entries are reached by index. An object is queued only once, so
        // circular references do not keep the loop going.
        while (d->queueHead < d->queue.size()) {
            object = d->queue[d->queueHead++];
            // One failed definition does not stop the rest: the numbers already stored count on
            // the later objects being written in their order.
            if (d->writeDefinition(this, object) != 0)
                result = KY_OPERATION_FAILED;
            if (d->open != Private::Section::None) {
                qDebug("Pointer %s:%s did not close all sections after writing data to file",
                       object->metaObject()->className(), qPrintable(object->objectName()));
                endSection();
            }
            const qint64 numbered = d->numbers.size();
            const qint64 queued = qint64(d->queue.size() - d->queueHead);
            // Share of the known objects already written, in thousandths: 1 of 4 gives 250. If the
            // second one brings six new ones, 2 of 10 gives 200, so the progress may move back.
            const int value = int((numbered - queued) * 1000 / numbered);
            if (kyApp && value != shown) {
                kyApp->updateProgress(value);
                shown = value;
            }
        }
    } catch (const QString& text) {
        qDebug("Error in KyOutFile::writePointerDefinitions() while writing %s:%s\n\t%s",
               object->metaObject()->className(), qPrintable(object->objectName()),
               qPrintable(text));
        if (d->open != Private::Section::None)
            endSection();
        // The loop is over and the definitions still queued are not written. write() turns this
        // code into a writeError if none is set, so close() cancels the file.
        result = KY_UNHANDLED_EXCEPTION;
    } catch (...) {
        qDebug("Unknown error in KyOutFile::writePointerDefinitions() while writing %s:%s",
               object->metaObject()->className(), qPrintable(object->objectName()));
        if (d->open != Private::Section::None)
            endSection();
        result = KY_UNHANDLED_EXCEPTION;
    }
    if (kyApp)
        kyApp->finishProgress();
    if (d->writeError != 0 && result == 0)
        result = d->writeError;
    return result;
}
