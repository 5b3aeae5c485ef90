/*
 * Builds the object graph the native reader and writer are tried on, and gives tests the means to
 * observe what the reader did. A node's save() writes sample values and pointer sections, and
 * loadSection() reads each section id back as its kind, keeping the result code per id. Calls from
 * the reader are noted in one journal. That journal, the lists of existing nodes and storables and
 * the storable hooks are static and shared by a whole test process, so a test that changes them
 * has to put them back. The rest wraps an outside walker process, a file size limit and the
 * fixture that starts a core.
 */
#include "kyfiletestobjects.h"

#include "base/kytclassfactory.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>

#include <csignal>

namespace KyTestClassIds {
// The four identifiers differ only in their last digits, 01 to 04, and each is tied to one factory
// below, so a file written with one of them names exactly one test class.
KyGUID node()
{
    return KyGUID::fromString(QStringLiteral("7e1c0a52-93d4-4b6f-a1e2-5c3d9f0b1a01"));
}
KyGUID storable()
{
    return KyGUID::fromString(QStringLiteral("7e1c0a52-93d4-4b6f-a1e2-5c3d9f0b1a02"));
}
KyGUID deferred()
{
    return KyGUID::fromString(QStringLiteral("7e1c0a52-93d4-4b6f-a1e2-5c3d9f0b1a03"));
}
KyGUID foreign()
{
    return KyGUID::fromString(QStringLiteral("7e1c0a52-93d4-4b6f-a1e2-5c3d9f0b1a04"));
}
} // namespace KyTestClassIds

namespace {
const KyTClassFactory<KyTestNode> kyTestNodeFactory(KyTestClassIds::node());
const KyTClassFactory<KyTestStorable> kyTestStorableFactory(KyTestClassIds::storable());
const KyTClassFactory<KyTestDeferredStorable> kyTestDeferredFactory(KyTestClassIds::deferred());
const KyTClassFactory<KyTestForeign> kyTestForeignFactory(KyTestClassIds::foreign());
// A built-in class may own the legacy number already; the first factory registered wins.
const KyTClassFactory<KyTestLegacyNode> kyTestLegacyFactory(KyTestClassIds::legacyNode);
// KyTestStorable has a second factory here, so the same class can be named by its identifier or by
// its legacy number.
const KyTClassFactory<KyTestStorable> kyTestLegacyStorableFactory(KyTestClassIds::legacyStorable);

QString kyTestNameOf(const QObject* object)
{
    if (!object)
        return QStringLiteral("null");
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}
} // namespace

// The values are picked so that damage shows: the integers have unequal bytes, the negative ones
// lose their sign if widened wrongly, and -1/3 has no exact binary form, so a detour through float
// changes it.
KyTestValues KyTestValues::sample()
{
    KyTestValues v;
    v.c = -5;
    v.uc = 0xC3;
    v.b = true;
    v.s = -12345;
    v.us = 0xBEEF;
    v.i = -123456789;
    v.ul = 0xDEADBEEFul;
    v.f = 3.25f;
    v.d = -1.0 / 3.0;
    v.range = KyTimeRange(-160, 48000);
    v.vec = KyVec3(1.5f, -2.25f, 1e-7f);
    // In steps of kyTestShortVecScale (0.01) these are about 1234.5, -30000.9 and 0.4: inside the
    // range of a signed 16-bit number, but none a whole step, so compare them with a tolerance if
    // they are stored in steps.
    v.shortVec = KyVec3(12.345f, -300.009f, 0.004f);
    v.rot = KyQuat(0.5, -0.5, 0.5, 0.5);
    float m3[12];
    for (int k = 0; k < 12; ++k)
        m3[k] = 0.5f * float(k) - 2.0f;
    v.m3.setValue(m3);
    v.m3.setFlags(0x80000003u);
    float m4[16];
    for (int k = 0; k < 16; ++k)
        m4[k] = float(k * k) - 7.5f;
    v.m4.setValue(m4);
    // The second character lies beyond U+FFFF, so QString holds it as two UTF-16 units.
    v.text = QStringLiteral("Text with \u00e9 and \U0001F600");
    v.compressed = QString(2000, QLatin1Char('z')) + QStringLiteral("\u4e2d");
    // The explicit length is needed because the first byte is zero. The literal has seven
    // characters, so 8 also takes in its terminating zero.
    v.bytes = QByteArray("\x00\x01\xff raw", 8);
    v.guid = KyGUID::fromString(QStringLiteral("5d5fb26f-2cc9-4ba7-89df-e256a381e880"));
    v.chars[0] = 'k';
    v.chars[1] = -1;
    v.chars[2] = 0;
    v.shorts[0] = -2;
    v.shorts[1] = 30000;
    v.ints[0] = 7;
    // The smallest int, written as a difference because 2147483648 does not fit an int before the
    // minus is applied.
    v.ints[1] = -2147483647 - 1;
    // Negative zero compares equal to 0.0f, so only a look at the sign bit or the raw bytes tells
    // whether it survived.
    v.floats[0] = -0.0f;
    v.floats[1] = 1e30f;
    v.doubles[0] = 2.5e-300;
    v.doubles[1] = 1e300;
    return v;
}

QStringList& KyTestJournal::entries()
{
    static QStringList list;
    return list;
}

void KyTestJournal::add(const QString& entry)
{
    entries().append(entry);
}

// ---------------------------------------------------------------------------------------------

KyTestNode::KyTestNode()
{
    made().append(this);
}

KyTestNode::~KyTestNode()
{
    made().removeAll(this);
}

QList<KyTestNode*>& KyTestNode::made()
{
    static QList<KyTestNode*> list;
    return list;
}

KyTestNode* KyTestNode::findMade(const QString& name)
{
    // The newest first: what a read made, not the graph that was written.
    const QList<KyTestNode*>& list = made();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i)->objectName() == name)
            return list.at(i);
    }
    return nullptr;
}

void KyTestNode::startLoad(const KyInFile*)
{
    KyTestJournal::add(QStringLiteral("startLoad ") + objectName());
}

// The journal entry and the onSection hook come before any read, so even a section that throws or
// fails is noted. A result of 0 means the read succeeded; a section id that occurs twice keeps
// only its later result.
void KyTestNode::loadSection(KyInFile* file, short sectionId)
{
    KyTestJournal::add(QStringLiteral("section %1 %2").arg(objectName()).arg(sectionId));
    if (onSection)
        onSection(file, sectionId);
    KyTestValues& v = values;
    unsigned int r = 0;
    if (sectionId == 0) {
        results.insert(0, file->readPointer());
        return;
    }
    if (sectionId >= KyTestIds::Pointers && sectionId < KyTestIds::PointersEnd) {
        // Reads until the first failure, so the result stored for a pointer section is never 0: it
        // is the code that ended the loop.
        while ((r = file->readPointer()) == 0) {
        }
        results.insert(sectionId, r);
        return;
    }
    switch (sectionId) {
    case KyTestIds::Char:
        r = file->readChar(v.c);
        break;
    case KyTestIds::UChar:
        r = file->readUChar(v.uc);
        break;
    case KyTestIds::Bool:
        r = file->readBool(v.b);
        break;
    case KyTestIds::Short:
        r = file->readShort(v.s);
        break;
    case KyTestIds::UShort:
        r = file->readUShort(v.us);
        break;
    case KyTestIds::Int:
        r = file->readInt(v.i);
        break;
    case KyTestIds::ULong:
        r = file->readULong(v.ul);
        break;
    case KyTestIds::Float:
        r = file->readFloat(v.f);
        break;
    case KyTestIds::Double:
        r = file->readDouble(v.d);
        break;
    case KyTestIds::TimeRange:
        r = file->readTimeRange(v.range);
        break;
    case KyTestIds::Vec:
        r = file->readVec(v.vec);
        break;
    case KyTestIds::ShortVec:
        r = file->readShortVec(v.shortVec, kyTestShortVecScale);
        break;
    case KyTestIds::Rot:
        r = file->readRot(v.rot);
        break;
    case KyTestIds::Matrix3:
        r = file->readMatrix3(v.m3);
        break;
    case KyTestIds::Matrix4:
        r = file->readMatrix4(v.m4);
        break;
    case KyTestIds::String:
        r = file->readString(v.text);
        break;
    case KyTestIds::CompressedString:
        r = file->readCompressedString(v.compressed);
        break;
    case KyTestIds::ByteArray:
        r = file->readByteArray(v.bytes);
        break;
    case KyTestIds::Guid:
        r = file->readGUID(v.guid);
        break;
    case KyTestIds::Arrays:
        // Each read runs only while r is still 0, so the first error is the one kept. The order
        // and the counts must match the Arrays section in save().
        r = file->readChars(v.chars, 3);
        r = r ? r : file->readShorts(v.shorts, 2);
        r = r ? r : file->readInts(v.ints, 2);
        r = r ? r : file->readFloats(v.floats, 2);
        r = r ? r : file->readDoubles(v.doubles, 2);
        break;
    case KyTestIds::ReadNone:
        break;
    case KyTestIds::ReadHalf:
        // Takes one short and leaves the rest of the payload unread; it lands in values.s,
        // replacing what a Short section put there.
        r = file->readShort(v.s);
        break;
    case KyTestIds::ReadPast: {
        int ignored = 0;
        r = file->readInt(ignored);
        r = r ? r : file->readInt(ignored);
        break;
    }
    case KyTestIds::Throw:
        // Leaves before results is written, so a section that throws has a journal entry but no
        // result.
        throw QStringLiteral("thrown by ") + objectName();
    case KyTestIds::ThrowOther:
        throw 7;
    default:
        KyBase::loadSection(file, sectionId);
        return;
    }
    results.insert(sectionId, r);
}

unsigned int KyTestNode::finishLoad(const KyInFile*)
{
    KyTestJournal::add(QStringLiteral("finishLoad ") + objectName());
    return finishResult;
}

void KyTestNode::postLoadFile(const KyInFile*)
{
    KyTestJournal::add(QStringLiteral("postLoadFile ") + objectName());
}

// With throwOnPointer set, the throw comes before anything is recorded, so a refused pointer
// leaves no trace in the journal or in pointers. A null target is recorded like any other, under
// the name "null".
void KyTestNode::setPointer(const KyInFile*, short sectionId, short pointerId, KyBase* target)
{
    if (throwOnPointer)
        throw QStringLiteral("no place for it");
    KyTestJournal::add(QStringLiteral("setPointer %1 %2 %3 %4")
                           .arg(objectName())
                           .arg(sectionId)
                           .arg(pointerId)
                           .arg(kyTestNameOf(target)));
    // Only the address is kept here, so an entry can outlive its target. Storables are also held
    // through a shared pointer, which keeps them alive as long as this node holds it.
    pointers.append({sectionId, pointerId, target});
    if (auto* storable = qobject_cast<KyStorable*>(target))
        storables.append(KyTSharedPointer<KyStorable>(storable));
}

void KyTestNode::save(KyOutFile* file) const
{
    KyBase::save(file);
    if (writeValues) {
        const KyTestValues& v = values;
        file->writeCharSection(KyTestIds::Char, v.c);
        file->writeUCharSection(KyTestIds::UChar, v.uc);
        file->writeBoolSection(KyTestIds::Bool, v.b);
        file->writeShortSection(KyTestIds::Short, v.s);
        file->writeUShortSection(KyTestIds::UShort, v.us);
        file->writeIntSection(KyTestIds::Int, v.i);
        file->writeULongSection(KyTestIds::ULong, v.ul);
        file->writeFloatSection(KyTestIds::Float, v.f);
        file->writeDoubleSection(KyTestIds::Double, v.d);
        file->writeTimeRangeSection(KyTestIds::TimeRange, v.range);
        file->writeVecSection(KyTestIds::Vec, v.vec);
        file->writeShortVecSection(KyTestIds::ShortVec, v.shortVec, kyTestShortVecScale);
        file->writeRotSection(KyTestIds::Rot, v.rot);
        file->writeMatrix3Section(KyTestIds::Matrix3, v.m3);
        file->writeMatrix4Section(KyTestIds::Matrix4, v.m4);
        file->writeStringSection(KyTestIds::String, v.text);
        file->writeCompressedStringSection(KyTestIds::CompressedString, v.compressed);
        file->writeByteArraySection(KyTestIds::ByteArray, v.bytes);
        file->startSection(KyTestIds::Guid);
        file->writeGUID(v.guid);
        file->endSection();
        file->startSection(KyTestIds::Arrays);
        file->writeChars(v.chars, 3);
        file->writeShorts(v.shorts, 2);
        file->writeInts(v.ints, 2);
        file->writeFloats(v.floats, 2);
        file->writeDoubles(v.doubles, 2);
        file->endSection();
    }
    // Each entry makes its own section, even when ids repeat. Use id 0 or 100 to 109:
    // loadSection() reads pointers under those only, and would take id 15, for instance, as an
    // int.
    for (const Reference& reference : references)
        file->writePointerSection(reference.sectionId, reference.target, reference.pointerId);
    if (extraSave)
        extraSave(file);
}

// ---------------------------------------------------------------------------------------------

KyTestForeign::KyTestForeign()
{
    ++constructed();
}

KyTestForeign::~KyTestForeign() = default;

// Counts constructions and never goes down, so a test has to compare it with the value from before
// its read.
int& KyTestForeign::constructed()
{
    static int count = 0;
    return count;
}

KyTestStorable::KyTestStorable()
{
    live().insert(this);
}

KyTestStorable::~KyTestStorable()
{
    live().remove(this);
}

std::function<void(const KyTestStorable*, KyOutFile*)>& KyTestStorable::writeHook()
{
    static std::function<void(const KyTestStorable*, KyOutFile*)> hook;
    return hook;
}

bool& KyTestStorable::keepsPointers()
{
    static bool keeps = true;
    return keeps;
}

QSet<const KyTestStorable*>& KyTestStorable::live()
{
    static QSet<const KyTestStorable*> storables;
    return storables;
}

std::function<void(KyTestStorable*, short)>& KyTestStorable::sectionHook()
{
    static std::function<void(KyTestStorable*, short)> hook;
    return hook;
}

// When keepsPointers() is false the target is dropped without a reference being taken, as by an
// owner that refuses it.
void KyTestStorable::setPointer(const KyInFile*, short, short, KyBase* target)
{
    if (!keepsPointers())
        return;
    if (auto* storable = qobject_cast<KyStorable*>(target))
        refs.append(KyTSharedPointer<KyStorable>(storable));
}

void KyTestStorable::loadSection(KyInFile* file, short sectionId)
{
    if (sectionHook())
        sectionHook()(this, sectionId);
    if (sectionId == KyTestIds::Pointers) {
        while (file->readPointer() == 0) {
        }
        return;
    }
    if (sectionId != 1) {
        KyStorable::loadSection(file, sectionId);
        return;
    }
    // Counted before the data is checked, so loads includes attempts that fail below.
    ++loads;
    KyTestJournal::add(QStringLiteral("storable section ") + getFullFilename());
    int n = 0;
    // The count is checked against the bytes left before it sizes the list: 3 floats need 12 bytes
    // after the count. The product is taken in 64 bits, since a count of 0x40000000 times 4 would
    // overflow an int.
    if (file->readInt(n) != 0 || n < 0 || qint64(n) * 4 > file->getSectionBytesLeft())
        return;
    // Filled apart from data, so a failed read leaves the earlier data as it was; a count of 0
    // empties it.
    QList<float> read(n);
    if (n > 0 && file->readFloats(read.data(), n) != 0)
        return;
    data = read;
}

void KyTestStorable::writeData(KyOutFile* file) const
{
    file->startSection(1);
    file->writeInt(int(data.size()));
    if (!data.isEmpty())
        file->writeFloats(data.constData(), int(data.size()));
    file->endSection();
    // Runs after section 1 is closed, so the hook can add sections of its own.
    if (writeHook())
        writeHook()(this, file);
}

// The first three fields are turned to little-endian and the last eight bytes copied in order: an
// identifier starting 7e1c0a52-93d4-4b6f gives 520a1c7ed4936f4b first.
QString kyTestGuidHex(const KyGUID& id)
{
    QByteArray raw(16, '\0');
    qToLittleEndian<quint32>(id.data1(), raw.data());
    qToLittleEndian<quint16>(id.data2(), raw.data() + 4);
    qToLittleEndian<quint16>(id.data3(), raw.data() + 6);
    std::memcpy(raw.data() + 8, id.data4(), 8);
    return QString::fromLatin1(raw.toHex());
}

// The walker's path comes from KY_FILEIO_WALKER. A schema that is not empty is written beside the
// file and stays there. error may be null and is not touched on success, so clear it before the
// call.
QJsonObject kyTestWalk(const QString& file, const QJsonObject& schema, QString* error)
{
    const QString walker = qEnvironmentVariable("KY_FILEIO_WALKER");
    QStringList arguments{walker, file};
    if (!schema.isEmpty()) {
        const QString schemaFile = file + QStringLiteral(".schema.json");
        KyTestHome::writeFile(schemaFile, QJsonDocument(schema).toJson());
        arguments.append(schemaFile);
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    python.waitForFinished(60000);
    const QByteArray out = python.readAllStandardOutput();
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(out).object();
}

KyTestFileSizeLimit::KyTestFileSizeLimit(qint64 bytes)
{
    // Past the limit a write fails instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
        return;
    // Only the soft limit is lowered; the hard one stays, which lets the destructor raise the soft
    // limit again without privileges.
    rlimit limited = m_old;
    limited.rlim_cur = rlim_t(bytes);
    m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

KyTestFileSizeLimit::~KyTestFileSizeLimit()
{
    // Restores only what was really changed. SIGXFSZ stays ignored afterwards.
    if (m_set)
        setrlimit(RLIMIT_FSIZE, &m_old);
}

// Defined here, as is the destructor, because the header only declares KyAppTestCore and the
// unique_ptr needs the complete type to delete it.
KyFileTestCase::KyFileTestCase() = default;

KyFileTestCase::~KyFileTestCase() = default;

void KyFileTestCase::SetUp()
{
    core = std::make_unique<KyAppTestCore>();
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no case runs without a
    // started core.
    ASSERT_TRUE(core->init());
}
