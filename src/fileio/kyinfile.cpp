/*
 * Reads a binary KAV file section by section into a root object and the objects the file defines.
 * open() checks the header and leaves the position at the first root section. read() then gives
 * root sections to the root's loadSection() and makes an object for each definition section it
 * can, whose nested sections go to that object. Those calls come back into the typed read
 * functions, bounded by the current section's end in Private. References to later definitions wait
 * in a list until the last section is read. After a failed read the destructor deletes the objects
 * nobody took.
 */
#include "fileio/kyinfile.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kybase.h"
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyelementdata.h"
#include "base/kyerrorcodes.h"
#include "base/kyfilename.h"
#include "base/kyguid.h"
#include "base/kylocalcipher.h"
#include "base/kymatrix3.h"
#include "base/kymatrix4.h"
#include "base/kymessageservice.h"
#include "base/kyquat.h"
#include "base/kyrefcounteditem.h"
#include "base/kystorable.h"
#include "base/kytimerange.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "base/kyvec3.h"
#include "content/kycontentmgr.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "interface/kymainwindow.h"
#include "properties/kypropertygroup.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QtEndian>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

// Serves both as the size of the read-ahead buffer and as the threshold from which a read bypasses
// it: 65536 bytes.
constexpr qint64 kyInFileBufferSize = 1 << 16;
// Section id that read() handles itself, by making an object; other ids at the top level go to the
// root's loadSection().
constexpr short kyInFileDefinitionId = 0xF0;
// The next two are the kinds that start a stored pointer: a number that refers to a definition in
// this file, or a class id and path that refer to a storable in its own file.
constexpr short kyInFileLocalPointer = 0xF2;
constexpr short kyInFileStorablePointer = 0xF3;
// Stands where a section length would be and ends the file information; the root's sections start
// right after it.
constexpr quint32 kyInFileInfoEnd = 0xFFFFFFFF;

// The version limits differ in how they compare: files below kyInFileOldestVersion are refused, so
// that version itself still reads, while a missing storable file is reported only above
// kyInFileMissingReportedAbove.
constexpr unsigned int kyInFileOldestVersion = 0x00081606;
constexpr int kyInFileLoggedFailures = 8;
constexpr unsigned int kyInFileMissingReportedAbove = 0x00090F00;
// Files from this version on carry a file information block; for earlier ones the file type is
// derived from the extension.
constexpr unsigned int kyInFileInfoBlockFrom = 0x00091704;
// From this version on classes are named by 16-byte GUIDs, before it by 4-byte legacy ids; see
// readClassId().
constexpr unsigned int kyInFileClassGuidsFrom = 0x01070100;

// A zlib stream expands at most about 1032 times; a size header beyond that cannot be true.
constexpr qint64 kyInFileMaxInflation = 1032;

// Text from little-endian UTF-16 units, up to the first zero unit.
QString kyInFileText(const char* bytes, qint64 units)
{
    // Sized for the full count first and cut afterwards, so the loop writes into one allocation.
    // For the units 'a', 'b', 0, 'c' the loop stops at n = 2 and the result is "ab".
    QString text;
    text.resize(units);
    QChar* out = text.data();
    qint64 n = 0;
    for (; n < units; ++n) {
        const char16_t unit = qFromLittleEndian<quint16>(bytes + 2 * n);
        if (unit == 0)
            break;
        out[n] = QChar(unit);
    }
    text.truncate(n);
    return text;
}

} // namespace

// State that the header code, the section loop and the typed read functions share. Outside a
// section sectionEnd is 0 and left() therefore not positive, so a typed read of at least one byte
// fails there instead of running into the next section.
struct KyInFile::Private
{
    QString fileName;
    // Set while openQuietly() runs; keeps the version checks of open() from showing a message box.
    bool quiet = false;
    QString fileType;
    unsigned int version = 0;
    QFile file;
    bool isOpen = false;
    // Taken once when the file is opened; section lengths at the top level and refills of the
    // buffer are checked against it.
    qint64 fileSize = 0;

    // Read-ahead buffer: buffer holds the file's bytes from bufferStart on; pos is the reading
    // position in the file.
    QByteArray buffer;
    // Bytes from bufferStart up to, but not including, bufferStart + bufferLength are valid. A
    // length of 0 marks the buffer as empty whatever memory it still holds.
    qint64 bufferStart = 0;
    qint64 bufferLength = 0;
    qint64 pos = 0;

    // Owner of the section being read. It is null outside a section and inside the file
    // information, and readPointer() refuses to work without it, as it would have nobody to hand
    // the pointer to.
    KyBase* currentObject = nullptr;
    short sectionId = 0;
    // Absolute end of the section being read; reads check against it.
    qint64 sectionEnd = 0;

    bool merge = false;
    // Set when a storable's file is not found, so that read() shows one box at the end instead of
    // one per file.
    bool missingFiles = false;
    std::unique_ptr<KyAuthor> author;
    QString authorComment;
    // Weak: a damaged file can have one of its objects delete another that the file names again
    // later (a tree of an element that goes, a property displaced twice); such a reference then
    // resolves to nothing instead of to freed memory.
    std::vector<QPointer<KyBase>> objects;
    // References to definitions not read yet, resolved after the last section.
    struct Pending
    {
        // Weak as well, since the object that holds the reference can be deleted before the
        // reference is resolved; it is then skipped.
        QPointer<KyBase> owner;
        short sectionId;
        short pointerId;
        qint32 number;
    };
    // Filled by readPointer() in file order and worked off by read() in that same order.
    std::vector<Pending> pending;
    // A read failed: what it made and nobody took goes with the reader.
    bool failed = false;

    // Failures written to the log so far; a file damaged all through gives a few, then their
    // number.
    int failures = 0;
    // Where the resolution is, for those lines, kept as numbers and put in words only for a
    // failure: the root's end (-1), a pending reference (its index), a definition's end.
    enum class Stage { RootEnd, Reference, DefinitionEnd };
    // stageIndex counts from 0 into pending for Reference and into objects for DefinitionEnd; it
    // has no meaning for RootEnd.
    Stage stage = Stage::RootEnd;
    qint64 stageIndex = -1;
    QString stageText(const QString& rootClass) const;

    // Bytes left in the current section; negative when the position has passed sectionEnd, as it
    // has between sections, where sectionEnd is 0.
    qint64 left() const { return sectionEnd - pos; }

    // Writes why a read fails to the log, with the place in the file.
    // The first failure in words, for the box that tells the user.
    QString firstFailure;

    void logFailure(unsigned int code, qint64 offset, const QString& where, const QString& reason = QString())
    {
        // The text of a thrown QString or a specific reason wins over the general message of the
        // error code.
        const QString why = reason.isEmpty() ? getErrorMessage(code) : reason;
        if (firstFailure.isEmpty())
            firstFailure = tr("At offset %1 (%2): %3").arg(offset).arg(where, why);
        // The first failure has been kept by now, so getFailureText() works without an application
        // object too. Failures past the limit are still counted, because read() logs their number
        // at the end.
        if (!kyApp || ++failures > kyInFileLoggedFailures)
            return;
        kyApp->log(tr("Error reading file %1 at offset %2 (%3): %4").arg(fileName).arg(offset).arg(where, why));
    }

    // Moves the logical position alone; the file itself is positioned in takeFrom() when the
    // buffer has to be refilled, so skipping a section costs no file access.
    void seek(qint64 to) { pos = to; }

    // Copies n bytes from the reading position; false on a short read, which moves nothing.
    bool take(void* out, qint64 n)
    {
        // takeFrom() may have copied part of the bytes and moved pos before it fails, so the old
        // position is put back. The output can be partly overwritten by then, which is why the
        // typed reads go through local variables.
        const qint64 start = pos;
        if (!takeFrom(out, n)) {
            pos = start;
            return false;
        }
        return true;
    }

    // Serves the request from the buffer as far as it reaches and refills when it runs out. With 5
    // bytes buffered, a read of 8 copies 5, loads the next block and copies the remaining 3 on the
    // next turn of the loop.
    bool takeFrom(void* out, qint64 n)
    {
        char* dst = static_cast<char*>(out);
        while (n > 0) {
            if (pos >= bufferStart && pos < bufferStart + bufferLength) {
                const qint64 offset = pos - bufferStart;
                const qint64 chunk = std::min(n, bufferLength - offset);
                std::memcpy(dst, buffer.constData() + offset, size_t(chunk));
                dst += chunk;
                pos += chunk;
                n -= chunk;
                continue;
            }
            // The seek is needed because pos moves without the file, both in seek() and while
            // bytes come from the buffer.
            if (!isOpen || pos >= fileSize || !file.seek(pos))
                return false;
            // A request of at least one buffer length goes straight to the destination without a
            // second copy. The buffer keeps its old bytes and its old bufferStart, so it still
            // describes the file correctly.
            if (n >= kyInFileBufferSize) {
                const qint64 got = file.read(dst, n);
                if (got != n)
                    return false;
                pos += n;
                return true;
            }
            // Allocated on the first refill and reused after that.
            if (buffer.size() < kyInFileBufferSize)
                buffer.resize(int(kyInFileBufferSize));
            // A short read is normal here, as the last block of a file is rarely full; the loop
            // comes round again and fails only if the bytes still do not suffice.
            const qint64 got = file.read(buffer.data(), kyInFileBufferSize);
            bufferStart = pos;
            bufferLength = std::max<qint64>(got, 0);
            if (got <= 0)
                return false;
        }
        return true;
    }

    template <typename T>
    bool takeLE(T& value)
    {
        // Goes through a byte array, so neither the alignment nor the byte order of the host
        // matters.
        char raw[sizeof(T)];
        if (!take(raw, sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(raw);
        return true;
    }

    bool takeFloat(float& value)
    {
        // The byte order is settled on the integer, and its bits are then copied into the float;
        // converting the integer by value would give a different number.
        quint32 bits;
        if (!takeLE(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

    bool takeDouble(double& value)
    {
        quint64 bits;
        if (!takeLE(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

    // The section state while the owner reads one section.
    void enterSection(KyBase* object, short id, qint64 end)
    {
        currentObject = object;
        sectionId = id;
        sectionEnd = end;
    }

    void leaveSection()
    {
        // Goes to the section's end however much its owner read. This lets an object ignore
        // sections it does not know, or stop early, without putting the following sections out of
        // step.
        seek(sectionEnd);
        currentObject = nullptr;
        sectionId = 0;
        sectionEnd = 0;
    }

    // Reads the length and id of the next section that must end by limit. 1: a section is there;
    // 0: no further section (fewer bytes than a header); -1: the length is malformed.
    int nextSection(qint64 limit, quint32& length, short& id)
    {
        // A section header takes 6 bytes: 4 for the length and 2 for the id. A shorter rest is
        // skipped as padding and counts as a normal end.
        if (limit - pos < 6) {
            seek(limit);
            return 0;
        }
        qint16 rawId = 0;
        if (!takeLE(length) || !takeLE(rawId))
            return 0;
        id = rawId;
        // The length counts the id but not itself, so 2 is the smallest valid value. With a header
        // at offset 100 and a length of 10, pos is 106 after the header and the section ends at
        // 106 - 2 + 10 = 114, which leaves 8 bytes of content.
        if (length < 2 || pos - 2 + qint64(length) > limit)
            return -1;
        return 1;
    }

    unsigned int readClassId(KyGUID& id, KyInFile* q)
    {
        // Old files hold a 4-byte id that is mapped to a GUID, so callers look up classes by GUID
        // in either case. The section must have been entered before, as both branches read through
        // the bounded functions.
        if (version < kyInFileClassGuidsFrom) {
            unsigned long legacy = 0;
            const unsigned int result = q->readULong(legacy);
            if (result == 0)
                id = KyGUID::fromLegacyClassID(static_cast<unsigned int>(legacy));
            return result;
        }
        return q->readGUID(id);
    }

    template <typename Stored, typename T>
    unsigned int readArray(T* values, int n);
    void readFileInformation(KyInFile* q, unsigned int& result);
    unsigned int readDefinition(KyInFile* q, qint64 size);
    // "section 0x35 of <owner>", for the log.
    static QString sectionText(short id, const QString& owner)
    {
        // The cast to 16 bits keeps a negative id readable: -1 gives ffff and not ffffffff.
        return tr("section 0x%1 of %2").arg(unsigned(quint16(id)), 0, 16).arg(owner);
    }
    QString resolvePath(const QString& name) const;
};

KyInFile::KyInFile(const QString& fileName)
    : d(std::make_unique<Private>())
{
    // An empty name only gives a warning here; open() is what refuses it.
    if (fileName.isEmpty())
        qWarning("Empty file name passed to KyInFile::KyInFile()");
    d->fileName = fileName;
}

KyInFile::~KyInFile()
{
    // The file is closed first, so the deletions that may follow run with no file held open.
    close();
    // Only now: whoever asked for the read has let go by then of what it had taken, as a scene
    // that rolls back deletes the nodes it listed.
    if (d->failed)
        deleteUntaken(QList<QPointer<KyBase>>(d->objects.begin(), d->objects.end()));
}

bool KyInFile::isTaken(const KyBase* object)
{
    // An object counts as taken when something else is responsible for it: a QObject parent, a
    // reference count, an owning element, a property tree or the scene's node list. Each kind of
    // owner has its own test, because an object held by one of them need not have a parent. A new
    // way of owning loaded objects needs a test here too, or a failed read would delete objects
    // still in use.
    if (object->parent())
        return true;
    if (const auto* shared = dynamic_cast<const KyRefCountedItem*>(object); shared && shared->getRefCount() > 0)
        return true;
    if (const auto* item = qobject_cast<const KyElementData*>(object); item && item->getOwner())
        return true;
    if (const auto* group = qobject_cast<const KyPropertyGroup*>(object); group && group->getTree())
        return true;
    if (const auto* node = qobject_cast<const KyNode*>(object); node && kyScene && kyScene->findNodeIndex(node) >= 0)
        return true;
    return false;
}

// Deleting one object can let go of another (the data of an element that goes without deleting
// it), so passes go on until one finds nothing more. The groups that no tree took go together, as
// the links between them may cross.
void KyInFile::deleteUntaken(const QList<QPointer<KyBase>>& objects)
{
    // Collected before anything is deleted, so the whole set of loose groups is known when they
    // go.
    QList<KyPropertyGroup*> looseGroups;
    for (const QPointer<KyBase>& object : objects) {
        auto* group = qobject_cast<KyPropertyGroup*>(object.data());
        if (group && !isTaken(group))
            looseGroups.append(group);
    }
    KyPropertyGroup::deleteLooseGroups(looseGroups);
    // The weak pointers turn null as objects go, whether deleted here or by another object's
    // destructor, so nothing is deleted twice. A pass that deletes nothing ends the loop.
    for (bool deleted = true; deleted;) {
        deleted = false;
        for (const QPointer<KyBase>& object : objects) {
            if (KyBase* made = object.data(); made && !isTaken(made)) {
                delete made;
                deleted = true;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Header and file information

QString KyInFile::getFailureText() const
{
    // Empty as long as no failure was recorded; read() clears it at its start, so it belongs to
    // the latest read.
    return d->firstFailure;
}

unsigned int KyInFile::openQuietly()
{
    // Changes only whether boxes are shown; the checks and the returned codes are those of open().
    d->quiet = true;
    const unsigned int result = open();
    d->quiet = false;
    return result;
}

unsigned int KyInFile::open()
{
    // Closing first makes a second open() start afresh; it also empties the buffer, which could
    // otherwise answer reads with bytes of the earlier file.
    close();
    d->file.setFileName(d->fileName);
    // QFile's own buffering is turned off, since takeFrom() keeps a read-ahead buffer.
    if (d->fileName.isEmpty() || !KyFileName::open(d->file, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return KY_OPERATION_FAILED;
    d->isOpen = true;
    d->fileSize = d->file.size();
    d->pos = 0;
    d->bufferStart = 0;
    d->bufferLength = 0;

    // After a refused header the file stays open, as a reader that was not opened has no size.
    char magic[4];
    // Four different marks are accepted and treated alike from here on.
    if (!d->take(magic, 4) ||
        !(std::memcmp(magic, "KAVB", 4) == 0 || std::memcmp(magic, "KAV3", 4) == 0 ||
          std::memcmp(magic, "KAVA", 4) == 0 || std::memcmp(magic, "KAVS", 4) == 0))
        return KY_FILE_FORMAT_INVALID;
    quint32 version = 0;
    if (!d->takeLE(version))
        return KY_OPERATION_FAILED;
    d->version = version;
    if (version < kyInFileOldestVersion) {
        if (!d->quiet)
            KyMessageService::warning(QApplication::activeModalWidget(), tr("Old file format"),
                                  tr("Files written by older alpha versions of KAV Studio are no "
                                     "longer supported.\nThe file will not be read."));
        return KY_FILE_FORMAT_INVALID;
    }
    // A file from a newer version is refused as a whole, even though unknown sections could be
    // skipped; a file of exactly the running version is read.
    const unsigned int own = KyApp::getVersion();
    if (version > own) {
        if (!d->quiet)
            KyMessageService::information(
            QApplication::activeModalWidget(), tr("Need to upgrade"),
            tr("File : %1\n%2")
                .arg(KyFileIO::getShortFileName(d->fileName),
                     tr("This file was written by a newer version of KAV Studio.\nPlease upgrade "
                        "to the most recent version in order to read the file.")));
        return KY_FILE_FORMAT_INVALID;
    }
    // The word has to be consumed although its value is not used here: it brings the position to
    // offset 12, where the file information or the first root section begins.
    quint32 flags = 0;
    if (!d->takeLE(flags))
        return KY_FILE_FORMAT_INVALID;

    unsigned int result = 0;
    // Older files do not say what they contain, so the extension decides. The comparison is with
    // lower-case extensions, and one that matches none gives "Unknown".
    if (version < kyInFileInfoBlockFrom) {
        const QString extension = KyFileIO::getFileExtension(d->fileName);
        if (extension == QLatin1String("kav"))
            d->fileType = QStringLiteral("Scene");
        else if (extension == QLatin1String("ksb"))
            d->fileType = QStringLiteral("KAV Script");
        else if (extension == QLatin1String("kso"))
            d->fileType = QStringLiteral("Object Geometry");
        else if (extension == QLatin1String("ksd"))
            d->fileType = QStringLiteral("Morph Deltas");
        else if (extension == QLatin1String("ksv"))
            d->fileType = QStringLiteral("Vertex Map");
        else
            d->fileType = QStringLiteral("Unknown");
    } else {
        d->readFileInformation(this, result);
    }
    return result;
}

void KyInFile::Private::readFileInformation(KyInFile* q, unsigned int& result)
{
    // Reads sections until the end mark, and returns with pos just behind it, where read() goes
    // on. A file that ends early stops the loop without an error; a section length that does not
    // fit the file sets result.
    while (pos < fileSize) {
        quint32 length = 0;
        if (fileSize - pos < 4 || !takeLE(length) || length == kyInFileInfoEnd)
            return;
        qint16 id = 0;
        if (!takeLE(id))
            return;
        if (length < 2 || pos - 2 + qint64(length) > fileSize) {
            result = KY_FILE_FORMAT_INVALID;
            return;
        }
        // Entered with no owner: the typed reads get their limit, while readPointer() stays
        // refused. The end is computed as in nextSection(), but against the file's size.
        enterSection(nullptr, id, pos - 2 + qint64(length));
        try {
            if (id == 1) {
                // A section without room for a string's length leaves the file type as it was.
                if (left() >= 2)
                    q->readString(fileType);
            } else if (id == 2) {
                // Three sealed byte arrays follow each other, each decrypted into UTF-16 text.
                // Once one cannot be read, ok stays false and the rest are not tried, and no
                // author is made from a partial set.
                QString texts[3];
                bool ok = true;
                for (QString& text : texts) {
                    QByteArray sealed;
                    ok = ok && q->readByteArray(sealed) == 0;
                    if (ok) {
                        const QByteArray plain = kyLocalDecrypt(sealed);
                        text = kyInFileText(plain.constData(), plain.size() / 2);
                    }
                }
                if (ok)
                    author = std::make_unique<KyAuthor>(texts[0], texts[1], texts[2]);
            } else if (id == 3) {
                q->readCompressedString(authorComment);
            } else {
                // An unknown id is no error; leaveSection() below steps over its content.
                qDebug("Unknown section ID found while reading file information.");
            }
        } catch (...) {
            if (kyApp)
                kyApp->statusLine(tr("Error reading file information from: ") + fileName, true);
        }
        // Also runs after a caught exception, so the next section starts at the right place
        // wherever the reading stopped.
        leaveSection();
    }
}

void KyInFile::close()
{
    // Can be called repeatedly, and is by open() and the destructor. The information read from the
    // header stays available after closing.
    if (d->isOpen)
        d->file.close();
    d->isOpen = false;
    d->bufferLength = 0;
}

bool KyInFile::exists() const
{
    return QFileInfo::exists(d->fileName);
}

QString KyInFile::getFilename() const
{
    return d->fileName;
}

QString KyInFile::getFiletype() const
{
    return d->fileType;
}

unsigned int KyInFile::getVersion() const
{
    return d->version;
}

KyAuthor* KyInFile::getAuthor() const
{
    // The reader keeps ownership, so the pointer must not be deleted or used after the reader is
    // gone. It is null when the file information gave no author.
    return d->author.get();
}

QString KyInFile::getAuthorComment() const
{
    return d->authorComment;
}

bool KyInFile::isMerge() const
{
    return d->merge;
}

qint64 KyInFile::getSectionBytesLeft() const
{
    // Gives 0 outside a section, where left() is negative.
    return std::max<qint64>(d->left(), 0);
}

// ---------------------------------------------------------------------------------------------
// Reading a file

unsigned int KyInFile::read(KyBase* root, bool merge)
{
    // open() must have succeeded before, as it leaves the position at the first root section.
    // readFinished is emitted on the early returns too, so whoever waits for it is released in
    // each case.
    if (!root) {
        emit readFinished();
        return KY_ILLEGAL_ARGUMENT;
    }
    if (!d->isOpen) {
        emit readFinished();
        return KY_OPERATION_FAILED;
    }
    d->missingFiles = false;
    d->merge = merge;
    d->firstFailure.clear();

    const qint64 size = d->fileSize;
    bool progress = false;
    qint64 total = 0;
    // Joins a progress display that is already active and never opens one. The total is larger
    // than the file so that a share remains for resolving the references after the last byte.
    if (kyApp && kyApp->progressIsActive()) {
        // The factor is taken at single precision: a file of 10 bytes gives 12 steps.
        total = qint64(double(size) * double(1.3f));
        kyApp->startProgress(QString(), int(std::min<qint64>(total, INT_MAX)), false, false);
        progress = true;
    }
    // Held until the references are resolved and the objects have had their last call, so that
    // loading does not become undoable steps. The exceptions of both try blocks are caught below,
    // which lets control reach the matching unlock.
    if (kyUndoStack)
        kyUndoStack->lock();

    unsigned int result = 0;
    const QString rootClass = QString::fromLatin1(root->metaObject()->className());
    // Lives outside the try block, so that the handlers can still say where the failing section
    // began.
    qint64 sectionStart = d->pos;
    try {
        for (;;) {
            const qint64 before = d->pos;
            sectionStart = before;
            quint32 length = 0;
            short id = 0;
            // Fewer than 4 bytes cannot hold a length and count as the normal end. From 4 bytes on
            // a section is expected, and a missing id is an error.
            if (size - d->pos < 4)
                break;
            if (!d->takeLE(length))
                break;
            qint16 rawId = 0;
            if (!d->takeLE(rawId)) {
                result = KY_FILE_FORMAT_INVALID;
                d->logFailure(result, before, tr("a section of the root (%1)").arg(rootClass),
                              tr("the file ends inside the section's header"));
                break;
            }
            id = rawId;
            // The limit is the file's size here, whereas sections inside a definition are limited
            // by the definition's end.
            const qint64 end = d->pos - 2 + qint64(length);
            if (length < 2 || end > size) {
                result = KY_FILE_FORMAT_INVALID;
                d->logFailure(result, before, Private::sectionText(id, tr("the root (%1)").arg(rootClass)),
                              tr("its length of %1 bytes runs past the end of the file at %2").arg(length).arg(size));
                break;
            }
            if (id == kyInFileDefinitionId) {
                // A damaged definition stays reported however well the ones after it read.
                const unsigned int definition = d->readDefinition(this, qint64(length) - 2);
                // Keeps the first error of a definition. The loop goes on, since a damaged
                // definition still has a known end and the ones after it can be read.
                if (result == 0)
                    result = definition;
                // readDefinition() works through the same position and section state, so the
                // position is set to the computed end whichever way it returned.
                d->seek(end);
            } else {
                d->enterSection(root, id, end);
                root->loadSection(this, id);
                d->leaveSection();
            }
            if (progress && kyApp)
                kyApp->stepProgress(int(d->pos - before));
        }
    } catch (const QString& text) {
        // The id is copied before leaveSection() resets it to 0, as the log line needs it.
        const short id = d->sectionId;
        d->leaveSection();
        d->logFailure(KY_UNHANDLED_EXCEPTION, sectionStart, Private::sectionText(id, tr("the root (%1)").arg(rootClass)), text);
        if (kyApp)
            kyApp->statusLine(tr("Error reading file ") + d->fileName + QStringLiteral(" : ") + text,
                              true);
        result = KY_UNHANDLED_EXCEPTION;
    } catch (...) {
        const short id = d->sectionId;
        d->leaveSection();
        d->logFailure(KY_UNHANDLED_EXCEPTION, sectionStart, Private::sectionText(id, tr("the root (%1)").arg(rootClass)));
        if (kyApp)
            kyApp->statusLine(tr("Unknown error reading file: ") + d->fileName, true);
        result = KY_UNHANDLED_EXCEPTION;
    }

    // Runs after a failed first part too, so the objects that were made get their references and
    // closing calls. The order matters: first the root's finishLoad(), then the waiting
    // references, then postLoadFile(), in which objects can count on their pointers being set.
    try {
        d->stage = Private::Stage::RootEnd;
        const unsigned int finish = root->finishLoad(this);
        if (finish != 0) {
            result = finish;
            d->logFailure(result, size, d->stageText(rootClass));
        }
        const qint64 count = qint64(d->objects.size());
        const qint64 references = qint64(d->pending.size());
        for (qint64 i = 0; i < references; ++i) {
            const Private::Pending reference = d->pending[size_t(i)];
            // Definitions are numbered from 1 in file order, so number 3 means objects[2]. A
            // number that is negative or above the count stays unresolved and the owner gets no
            // call.
            const bool known = reference.number >= 1 && reference.number <= count;
            if (progress && kyApp && i % 10 == 0 && reference.number <= count)
                kyApp->stepProgress(int((total - size) / references * 10));
            // Null when the definition could not be made or its object has been deleted since; the
            // owner is then left as it is.
            KyBase* target = known ? d->objects[size_t(reference.number - 1)].data() : nullptr;
            if (target && reference.owner) {
                // Noted before the call, so that a handler can name the reference that was being
                // resolved if setPointer() throws.
                d->stage = Private::Stage::Reference;
                d->stageIndex = i;
                reference.owner->setPointer(this, reference.sectionId, reference.pointerId, target);
            }
        }
        if (progress && kyApp)
            kyApp->stepProgress(int(total - size));
        // Called in file order on the objects still alive. The weak pointer is read anew for each,
        // since one object's call can delete another. The root is not in this list.
        for (size_t k = 0; k < d->objects.size(); ++k) {
            if (KyBase* object = d->objects[k].data()) {
                d->stage = Private::Stage::DefinitionEnd;
                d->stageIndex = qint64(k);
                object->postLoadFile(this);
            }
        }
    } catch (const QString& text) {
        d->logFailure(KY_UNHANDLED_EXCEPTION, size, d->stageText(rootClass), text);
        if (kyApp)
            kyApp->statusLine(tr("Error setting pointers while reading file ") + d->fileName +
                                  QStringLiteral(" : ") + text,
                              true);
        result = KY_UNHANDLED_EXCEPTION;
    } catch (...) {
        d->logFailure(KY_UNHANDLED_EXCEPTION, size, d->stageText(rootClass));
        if (kyApp)
            kyApp->statusLine(tr("Unknown error setting pointers while reading file: ") +
                                  d->fileName,
                              true);
        result = KY_UNHANDLED_EXCEPTION;
    }

    // Shown only when the read itself succeeded; otherwise the returned error is what the caller
    // has to deal with.
    if (result == 0 && d->missingFiles) {
        KyMessageService::ask(
            kyApp ? kyApp->getInterface() : nullptr, KyMessageService::Warning,
            tr("Unable to find Files"),
            tr("One or more files could not be found while loading file: %1.\n Make sure that "
               "your KAV Studio content directories are correctly set in the Edit > Preferences > "
               "Directories menu tab.(see the log file for details)")
                .arg(d->fileName),
            {tr("&OK")});
    }
    // With 11 failures the log has 8 lines in full and then "3 more errors".
    if (d->failures > kyInFileLoggedFailures && kyApp)
        kyApp->log(tr("%1 more errors reading file %2").arg(d->failures - kyInFileLoggedFailures).arg(d->fileName));
    // Tells the destructor to delete what nobody took. This waits until then because the caller
    // may still hold or roll back some of the objects.
    if (result != 0)
        d->failed = true;
    if (kyUndoStack)
        kyUndoStack->unlock();
    if (progress && kyApp)
        kyApp->finishProgress();
    emit readFinished();
    return result;
}

QString KyInFile::Private::stageText(const QString& rootClass) const
{
    // The object can be gone by the time its class is asked for, hence the "?" for null.
    const auto className = [](const KyBase* object) {
        return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    };
    switch (stage) {
    case Stage::Reference: {
        const Pending& reference = pending[size_t(stageIndex)];
        return tr("the reference of section 0x%1 of %2 to definition %3")
            .arg(unsigned(quint16(reference.sectionId)), 0, 16)
            .arg(className(reference.owner.data()))
            .arg(reference.number);
    }
    case Stage::DefinitionEnd:
        return tr("the end of definition %1 (%2)").arg(stageIndex + 1).arg(className(objects[size_t(stageIndex)].data()));
    case Stage::RootEnd:
        break;
    }
    return tr("the end of the root (%1)").arg(rootClass);
}

// Makes one object from a definition section: class id, name, then nested sections up to the end.
// size excludes the section's id, so start is the first content byte and start - 6 the section's
// header, the offset that failures report. The returned code is an error if the object could not
// be made, a nested length is malformed or finishLoad() fails.
unsigned int KyInFile::Private::readDefinition(KyInFile* q, qint64 size)
{
    const qint64 start = pos;
    const qint64 end = start + size;
    // The definition counts as a section while the class id and name are read, which bounds them;
    // no owner exists yet.
    enterSection(nullptr, 0, end);
    KyGUID classId;
    const bool classRead = readClassId(classId, q) == 0;

    // Only classes of the object model are made from a file: never a widget or an action.
    KyBase* object = nullptr;
    const KyClassFactory* factory = classRead ? KyCoreFactories::findClassFactory(classId) : nullptr;
    if (factory && factory->inherits("KyBase")) {
        QObject* made = factory->createInstance();
        // The factory's declared class was checked above, and the cast checks the object really
        // made; one that does not match is deleted at once.
        object = qobject_cast<KyBase*>(made);
        if (!object)
            delete made;
    }
    // Pushed even when null. References count definitions by position, so leaving out a failed one
    // would shift each later number by one onto the wrong object.
    objects.push_back(object);
    // Put in words only for a failure: most definitions have none.
    const qsizetype number = qsizetype(objects.size());
    const auto where = [number] { return tr("definition %1").arg(number); };
    if (!object) {
        sectionEnd = 0;
        seek(end);
        logFailure(KY_OPERATION_FAILED, start - 6, where(),
                   classRead ? tr("no class of the object model has the identifier %1").arg(KyGUID::toString(classId))
                             : tr("the definition ends inside its class identifier"));
        return KY_OPERATION_FAILED;
    }

    QString name;
    // The slot is cleared but kept, again for the numbering.
    if (q->readString(name) != 0) {
        // A definition too short for its name is not an object.
        objects.back() = nullptr;
        delete object;
        sectionEnd = 0;
        seek(end);
        logFailure(KY_OPERATION_FAILED, start - 6, where(), tr("the definition ends inside its name"));
        return KY_OPERATION_FAILED;
    }
    if (!name.isEmpty())
        object->setName(name.toUtf8().constData());
    // Closes the section before the object takes part, so startLoad() cannot consume bytes that
    // belong to the nested sections.
    sectionEnd = 0;
    object->startLoad(q);

    // Unlike where(), this names the object's class too, and so can be used only once the object
    // exists.
    const auto what = [&] { return tr("%1 (%2)").arg(where(), QString::fromLatin1(object->metaObject()->className())); };
    bool malformed = false;
    while (pos < end) {
        const qint64 at = pos;
        quint32 length = 0;
        short id = 0;
        const int found = nextSection(end, length, id);
        if (found <= 0) {
            // A found value of 0 is the normal end. A negative one means the length cannot be
            // trusted, so no later section can be located and the loop has to stop; the object
            // keeps what it loaded so far.
            malformed = found < 0;
            if (malformed)
                logFailure(KY_FILE_FORMAT_INVALID, at, sectionText(id, what()),
                           tr("its length of %1 bytes runs past the end of the definition at %2").arg(length).arg(end));
            break;
        }
        enterSection(object, id, pos - 2 + qint64(length));
        // An exception ends the loading of this section alone; leaveSection() moves on to the next
        // one.
        try {
            object->loadSection(q, id);
        } catch (...) {
            qDebug("Error loading section from file");
        }
        leaveSection();
    }
    // Needed when the loop stopped early at a malformed length, so that finishLoad() and the next
    // definition find the position behind this one.
    seek(end);
    const unsigned int finish = object->finishLoad(q);
    if (finish != 0 && !malformed)
        logFailure(finish, end, tr("the end of %1").arg(what()));
    // A malformed length takes precedence over the code of finishLoad(), and finishLoad()'s own
    // failure is not logged a second time in that case.
    return malformed ? KY_FILE_FORMAT_INVALID : finish;
}

// ---------------------------------------------------------------------------------------------
// Pointer references

unsigned int KyInFile::readPointer()
{
    // Works only inside loadSection(), because the pointer goes back to the section's owner
    // through setPointer() together with the section id and the pointer id stored in the file.
    if (!d->currentObject || d->sectionId == 0)
        return KY_ILLEGAL_OPERATION;
    short kind = 0;
    unsigned int result = readShort(kind);
    if (result != 0)
        return result;
    if (kind != kyInFileLocalPointer && kind != kyInFileStorablePointer)
        result = KY_OPERATION_FAILED;
    short pointerId = 0;
    if (readShort(pointerId) != 0)
        return KY_OPERATION_FAILED;

    if (kind == kyInFileStorablePointer) {
        KyGUID classId;
        const unsigned int classResult = d->readClassId(classId, this);
        if (classResult != 0)
            return classResult;
        QString name;
        // The name is optional: a section that ends after the class id leaves it empty.
        if (d->left() >= 2 && readString(name) != 0)
            return KY_OPERATION_FAILED;
        // Held while it is handed over: one that its owner does not take goes again.
        KyTSharedPointer<KyStorable> storable;
        result = findOrLoadStorable(classId, d->resolvePath(name), storable);
        // Handed over even when loading reported an error, so the owner can keep a storable whose
        // file did not load; the code still reaches the caller.
        if (storable)
            d->currentObject->setPointer(this, d->sectionId, pointerId, storable.getPointer());
        return result;
    }

    int number = 0;
    if (readInt(number) != 0)
        return KY_OPERATION_FAILED;
    const qint64 count = qint64(d->objects.size());
    // Number 0 is a stored null pointer and is passed on as such, which differs from a reference
    // that is never resolved and gives no call.
    if (number == 0) {
        d->currentObject->setPointer(this, d->sectionId, pointerId, nullptr);
    } else if (number >= 1 && number <= count) {
        // The definition has been read already, so the pointer is set at once. Its object may
        // still be null here if it failed to load or was deleted.
        d->currentObject->setPointer(this, d->sectionId, pointerId, d->objects[size_t(number - 1)].data());
    } else {
        // Points to a definition further on in the file. With 4 definitions read so far, number 7
        // waits here until read() has passed the last section.
        d->pending.push_back({d->currentObject, d->sectionId, pointerId, number});
    }
    return result;
}

// A relative name is looked for below each content folder, then each Poser folder, and taken only
// when the joined path stays inside that folder. A relative name that no folder holds stays
// relative: it is reported missing and never opened against the working folder.
QString KyInFile::Private::resolvePath(const QString& name) const
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    // Without a content manager there are no folders to search, and the name stays relative.
    if (!content)
        return name;
    const auto tryFolder = [&name](const QString& folder) -> QString {
        if (folder.isEmpty())
            return QString();
        const QString joined = folder + QLatin1Char('/') + name;
        // The containment test comes first, so a name with ".." that leads out of the folder is
        // dropped before the disk is asked about it.
        if (!KyFileIO::isInsideFolder(joined, folder) || !QFileInfo::exists(joined))
            return QString();
        return joined;
    };
    for (int i = 0; i < content->getNumContentDirectories(); ++i) {
        const QString found = tryFolder(content->getContentDirectoryPath(i));
        if (!found.isEmpty())
            return found;
    }
    for (int i = 0; i < content->getNumPoserDirectories(); ++i) {
        const QString found = tryFolder(content->getPoserDirectoryPath(i));
        if (!found.isEmpty())
            return found;
    }
    return name;
}

unsigned int KyInFile::findOrLoadStorable(const KyGUID& classId, const QString& path,
                                          KyTSharedPointer<KyStorable>& storable)
{
    storable = nullptr;
    // Asked before looking at the disk: a shareable storable that is already loaded is used again
    // and needs no file.
    KyStorable* loaded = KyStorable::find(path);
    if (loaded && loaded->isShareable()) {
        storable = loaded;
        return 0;
    }
    // A name that is still relative was found in no folder by resolvePath(), so it is treated as
    // not present.
    const bool relative = !path.isEmpty() && !QDir::isAbsolutePath(path);
    const bool present = !path.isEmpty() && !relative && QFileInfo::exists(path);
    // For newer files a missing storable is logged and signalled but is no error, so the rest of
    // the file still loads and storable stays null. Older files go on and get a storable object
    // even without its file.
    if (!present && d->version > kyInFileMissingReportedAbove) {
        if (kyApp)
            kyApp->log(tr("Unable to find file for storable: ") + path);
        d->missingFiles = true;
        emit unableToFindFile(path);
        return 0;
    }
    const KyClassFactory* factory = KyCoreFactories::findClassFactory(classId);
    // Checked apart from the next step: an unknown class is an error to the caller, while a known
    // class that is no storable is logged and passed over with 0.
    if (!factory)
        return KY_CLASS_FACTORY_NOT_FOUND;
    // The class is checked before anything is made: a file makes storables and nothing else.
    KyStorable* made = nullptr;
    if (factory->inherits("KyStorable")) {
        QObject* object = factory->createInstance();
        if (!object)
            throw QString::fromLatin1("Out of Memory");
        made = qobject_cast<KyStorable*>(object);
        if (!made)
            delete object;
    }
    if (!made) {
        if (kyApp)
            kyApp->log(tr("Failed to load storable: %1").arg(path));
        return 0;
    }
    // The name is set before the deferred loading check, so a storable that loads later knows its
    // file.
    made->setFilename(path, false);
    // The shared pointer takes hold before loading starts, so the object has an owner whichever
    // way this function returns from here on.
    storable = made;
    if (made->usesDeferredLoading())
        return 0;
    if (relative)
        return KY_OPERATION_FAILED;
    // Connected before loading, so a file that the storable itself misses is reported through the
    // reader's own signal.
    QObject::connect(made, &KyStorable::unableToFindFile, this, &KyInFile::unableToFindFile);
    return made->loadFromFile();
}

// ---------------------------------------------------------------------------------------------
// Values

#define KY_INFILE_NEED(bytes)                                                                      \
    do {                                                                                           \
        if (d->left() < qint64(bytes))                                                             \
            return KY_SECTION_LENGTH_EXCEEDED;                                                     \
    } while (0)

unsigned int KyInFile::readChar(char& value)
{
    // The single-value reads share one pattern. The section's limit is tested first, and
    // KY_SECTION_LENGTH_EXCEEDED means that the section has no room, while KY_OPERATION_FAILED
    // means that the file gave no bytes. In both cases value keeps what it held, so a caller can
    // set a default beforehand.
    KY_INFILE_NEED(1);
    char v;
    if (!d->take(&v, 1))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readUChar(unsigned char& value)
{
    KY_INFILE_NEED(1);
    unsigned char v;
    if (!d->take(&v, 1))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readBool(bool& value)
{
    KY_INFILE_NEED(1);
    // Read as a number first, as a stored byte other than 0 or 1 must not be copied into a bool;
    // any nonzero byte gives true.
    unsigned char v;
    if (!d->take(&v, 1))
        return KY_OPERATION_FAILED;
    value = v != 0;
    return 0;
}

unsigned int KyInFile::readShort(short& value)
{
    KY_INFILE_NEED(2);
    qint16 v;
    if (!d->takeLE(v))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readUShort(unsigned short& value)
{
    KY_INFILE_NEED(2);
    quint16 v;
    if (!d->takeLE(v))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readInt(int& value)
{
    KY_INFILE_NEED(4);
    qint32 v;
    if (!d->takeLE(v))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readULong(unsigned long& value)
{
    // Stored as 4 bytes whatever the size of unsigned long on the platform, which is 8 on 64-bit
    // Unix systems.
    KY_INFILE_NEED(4);
    quint32 v;
    if (!d->takeLE(v))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readFloat(float& value)
{
    KY_INFILE_NEED(4);
    float v;
    if (!d->takeFloat(v))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readDouble(double& value)
{
    KY_INFILE_NEED(8);
    double v;
    if (!d->takeDouble(v))
        return KY_OPERATION_FAILED;
    value = v;
    return 0;
}

unsigned int KyInFile::readString(QString& value)
{
    // A string is a 16-bit count of UTF-16 units followed by the units. Two checks are needed, as
    // the size of the text is known only after the count. If the second fails, the position stays
    // behind the count, and leaveSection() later corrects it.
    KY_INFILE_NEED(2);
    quint16 n = 0;
    if (!d->takeLE(n))
        return KY_OPERATION_FAILED;
    KY_INFILE_NEED(2 * qint64(n));
    // Short texts are the common case: read them through a buffer on the stack.
    char local[512];
    std::unique_ptr<char[]> heap;
    char* raw = local;
    // The stack buffer holds 256 units; a text of 257 needs 514 bytes and goes to the heap.
    if (2 * qint64(n) > qint64(sizeof(local))) {
        heap.reset(new char[size_t(2 * n)]);
        raw = heap.get();
    }
    if (!d->take(raw, 2 * qint64(n)))
        return KY_OPERATION_FAILED;
    value = kyInFileText(raw, n);
    return 0;
}

unsigned int KyInFile::readByteArray(QByteArray& value)
{
    KY_INFILE_NEED(4);
    quint32 n = 0;
    if (!d->takeLE(n))
        return KY_OPERATION_FAILED;
    // The count is held against the section before memory is reserved, so a damaged count cannot
    // ask for more than the section contains.
    KY_INFILE_NEED(qint64(n));
    QByteArray bytes;
    bytes.resize(qsizetype(n));
    if (bytes.size() != qsizetype(n))
        return KY_OPERATION_FAILED;
    if (!d->take(bytes.data(), qint64(n)))
        return KY_OPERATION_FAILED;
    value = bytes;
    return 0;
}

unsigned int KyInFile::readCompressedString(QString& value)
{
    // The byte array is in the form qUncompress() expects: 4 bytes of expanded size, big-endian
    // unlike the rest of the file, then the zlib stream. The expanded bytes are UTF-16 text.
    QByteArray packed;
    const unsigned int result = readByteArray(packed);
    if (result != 0)
        return result;
    // An empty array is a valid empty string and must be handled before the size header is looked
    // for.
    if (packed.isEmpty()) {
        value.clear();
        return 0;
    }
    // The size header must be reachable from the bytes present; the expansion is asked for in
    // steps that grow with the output really made, so a false header costs no memory.
    if (packed.size() < 4) {
        value.clear();
        return KY_FILE_FORMAT_INVALID;
    }
    const qint64 claimed = qFromBigEndian<quint32>(packed.constData());
    const qint64 stream = packed.size() - 4;
    // With 100 stream bytes, a claimed size above 103200 is refused before anything is expanded.
    if (claimed > stream * kyInFileMaxInflation) {
        value.clear();
        return KY_FILE_FORMAT_INVALID;
    }
    // For 100 stream bytes and a claimed 50000 the hint is 8 * 100 + 4096 = 4896. It is written
    // over the header in the local copy, as qUncompress() takes its first output size from there.
    const qint64 hint = std::min<qint64>(claimed, 8 * stream + 4096);
    qToBigEndian<quint32>(quint32(hint), packed.data());
    const QByteArray plain = qUncompress(packed);
    // The real size is compared with the claimed one and not with the hint, so a cut or false
    // stream is refused. The test for less than 2 bytes also covers a claimed 0, which would equal
    // the empty result of a failed qUncompress().
    if (qint64(plain.size()) != claimed || claimed < 2) {
        value.clear();
        return KY_FILE_FORMAT_INVALID;
    }
    value = kyInFileText(plain.constData(), plain.size() / 2);
    return 0;
}

unsigned int KyInFile::readGUID(KyGUID& value)
{
    // 4 + 2 + 2 + 8 bytes: the first three fields are little-endian numbers, while the last eight
    // are single bytes and keep their file order.
    KY_INFILE_NEED(16);
    quint32 d1;
    quint16 d2, d3;
    unsigned char d4[8];
    if (!d->takeLE(d1) || !d->takeLE(d2) || !d->takeLE(d3) || !d->take(d4, 8))
        return KY_OPERATION_FAILED;
    value = KyGUID(d1, d2, d3, d4[0], d4[1], d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]);
    return 0;
}

unsigned int KyInFile::readTimeRange(KyTimeRange& value)
{
    KY_INFILE_NEED(8);
    // Start and end are signed, so ranges can begin before 0.
    qint32 start, end;
    if (!d->takeLE(start) || !d->takeLE(end))
        return KY_OPERATION_FAILED;
    value.setEnds(start, end);
    return 0;
}

unsigned int KyInFile::readVec(KyVec3& value)
{
    KY_INFILE_NEED(12);
    float x, y, z;
    if (!d->takeFloat(x) || !d->takeFloat(y) || !d->takeFloat(z))
        return KY_OPERATION_FAILED;
    value.setValue(x, y, z);
    return 0;
}

unsigned int KyInFile::readShortVec(KyVec3& value, float scale)
{
    // A compact form of 6 bytes instead of 12. The caller supplies the scale, since it is not
    // stored with the vector: a stored 100 with a scale of 0.5 gives 50.
    KY_INFILE_NEED(6);
    qint16 x, y, z;
    if (!d->takeLE(x) || !d->takeLE(y) || !d->takeLE(z))
        return KY_OPERATION_FAILED;
    value.setValue(float(x) * scale, float(y) * scale, float(z) * scale);
    return 0;
}

unsigned int KyInFile::readRot(KyQuat& value)
{
    KY_INFILE_NEED(16);
    // The file order is x, y, z, w, with the scalar part last.
    float x, y, z, w;
    if (!d->takeFloat(x) || !d->takeFloat(y) || !d->takeFloat(z) || !d->takeFloat(w))
        return KY_OPERATION_FAILED;
    value.setValue(x, y, z, w, true);
    return 0;
}

unsigned int KyInFile::readMatrix3(KyMatrix3& value)
{
    // Matrices report an exhausted section as a failed read.
    if (d->left() < 52)
        return KY_OPERATION_FAILED;
    // The 52 bytes are one word of flags and 12 floats. All are read before value is touched, so a
    // failed read leaves the matrix unchanged.
    quint32 word;
    float floats[12];
    if (!d->takeLE(word))
        return KY_OPERATION_FAILED;
    for (float& f : floats) {
        if (!d->takeFloat(f))
            return KY_OPERATION_FAILED;
    }
    value.setFlags(word);
    value.setValue(floats);
    return 0;
}

unsigned int KyInFile::readMatrix4(KyMatrix4& value)
{
    // 16 floats without a word of flags, hence 64 bytes and not 68.
    if (d->left() < 64)
        return KY_OPERATION_FAILED;
    float floats[16];
    for (float& f : floats) {
        if (!d->takeFloat(f))
            return KY_OPERATION_FAILED;
    }
    value.setValue(floats);
    return 0;
}

// Reads n values of the type Stored into an array of T. Callers name Stored, as it fixes the width
// in the file, and T follows from the array. The array must have room for n values; after
// KY_OPERATION_FAILED part of it may have been overwritten, unlike with the single-value reads.
template <typename Stored, typename T>
unsigned int KyInFile::Private::readArray(T* values, int n)
{
    // Zero or a negative count reads nothing and succeeds, so callers need no test for empty
    // arrays, and a negative count never reaches the size computation.
    if (n < 1)
        return 0;
    // Computed in 64 bits: 600000000 ints are 2400000000 bytes, which would overflow a 32-bit int.
    if (left() < qint64(n) * qint64(sizeof(Stored)))
        return KY_SECTION_LENGTH_EXCEEDED;
    // Equal sizes allow one block copy for the whole array, which for large arrays also bypasses
    // the buffer.
    if constexpr (sizeof(Stored) == sizeof(T)) {
        // Straight into the caller's array, then into host order.
        if (!take(values, qint64(n) * qint64(sizeof(T))))
            return KY_OPERATION_FAILED;
        // Left out at compile time on little-endian hosts and for single bytes, where file order
        // and host order agree.
        if constexpr (sizeof(T) > 1 && QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
            for (int i = 0; i < n; ++i) {
                Stored v;
                std::memcpy(&v, values + i, sizeof(v));
                if constexpr (std::is_floating_point_v<Stored>) {
                    using Bits = std::conditional_t<sizeof(Stored) == 4, quint32, quint64>;
                    // Floats are swapped as integers of the same size, because a float with its
                    // bytes in the wrong order need not survive being handled as a value.
                    Bits b;
                    std::memcpy(&b, &v, sizeof(b));
                    b = qFromLittleEndian(b);
                    std::memcpy(values + i, &b, sizeof(b));
                } else {
                    values[i] = T(qFromLittleEndian(v));
                }
            }
        }
        return 0;
    }
    // Reached when the widths differ, as for unsigned long with 8 bytes: each 4-byte value is read
    // and widened separately.
    for (int i = 0; i < n; ++i) {
        Stored v;
        if (!takeLE(v))
            return KY_OPERATION_FAILED;
        values[i] = T(v);
    }
    return 0;
}

unsigned int KyInFile::readChars(char* values, int n)
{
    // The array functions only choose the stored width; the checks and results are those of
    // readArray().
    return d->readArray<qint8>(values, n);
}

unsigned int KyInFile::readUChars(unsigned char* values, int n)
{
    return d->readArray<quint8>(values, n);
}

unsigned int KyInFile::readShorts(short* values, int n)
{
    return d->readArray<qint16>(values, n);
}

unsigned int KyInFile::readUShorts(unsigned short* values, int n)
{
    return d->readArray<quint16>(values, n);
}

unsigned int KyInFile::readInts(int* values, int n)
{
    return d->readArray<qint32>(values, n);
}

unsigned int KyInFile::readULongs(unsigned long* values, int n)
{
    // Stored as 4 bytes each, so the platform's unsigned long decides between the block copy and
    // the widening loop.
    return d->readArray<quint32>(values, n);
}

unsigned int KyInFile::readFloats(float* values, int n)
{
    return d->readArray<float>(values, n);
}

unsigned int KyInFile::readDoubles(double* values, int n)
{
    return d->readArray<double>(values, n);
}
