#pragma once

// Objects of a test graph for the native reader and writer: they write the sections they are told
// to, read back whatever kind of value a section id stands for, and note every call the reader
// makes in one journal.

#include "base/kybase.h"
#include "base/kyguid.h"
#include "base/kymatrix3.h"
#include "base/kymatrix4.h"
#include "base/kyquat.h"
#include "base/kystorable.h"
#include "base/kytimerange.h"
#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/resource.h>

class KyAppTestCore;
class KyInFile;
class KyOutFile;

// Section ids of the value kinds; a node reads each id as its kind.
namespace KyTestIds {
enum : short {
    Char = 10,
    UChar,
    Bool,
    Short,
    UShort,
    Int,
    ULong,
    Float,
    Double,
    TimeRange,
    Vec,
    ShortVec,
    Rot,
    Matrix3,
    Matrix4,
    String,
    CompressedString,
    ByteArray,
    Guid,
    Arrays,
    // Sections 100 to 109 hold pointer references only, read until readPointer fails.
    Pointers = 100,
    PointersEnd = 110,
    // Read as nothing at all, half its payload, or more than it holds.
    ReadNone = 200,
    ReadHalf,
    ReadPast,
    // loadSection throws a QString, or an int.
    Throw = 300,
    ThrowOther,
};
}

// The scale of the short-vector section.
constexpr float kyTestShortVecScale = 0.01f;

// Every value kind of the format, with values that show a wrong byte order or a lost bit.
struct KyTestValues
{
    char c = 0;
    unsigned char uc = 0;
    bool b = false;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    KyTimeRange range;
    KyVec3 vec;
    KyVec3 shortVec;
    KyQuat rot;
    KyMatrix3 m3;
    KyMatrix4 m4{false};
    QString text;
    QString compressed;
    QByteArray bytes;
    KyGUID guid;
    char chars[3] = {0, 0, 0};
    short shorts[2] = {0, 0};
    int ints[2] = {0, 0};
    float floats[2] = {0, 0};
    double doubles[2] = {0, 0};

    static KyTestValues sample();
};

// What the reader did, in order: "startLoad <name>", "section <name> <id>",
// "finishLoad <name>", "setPointer <owner> <section> <pointer> <target or null>",
// "postLoadFile <name>", "readFinished".
struct KyTestJournal
{
    static QStringList& entries();
    static void add(const QString& entry);
    static void clear() { entries().clear(); }
    static int indexOf(const QString& entry) { return int(entries().indexOf(entry)); }
};

class KyTestNode : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestNode();
    ~KyTestNode() override;

    // What save() writes: every value kind when set, then one pointer section per entry.
    bool writeValues = false;
    struct Reference
    {
        short sectionId;
        short pointerId;
        const KyBase* target;
    };
    QList<Reference> references;
    // Extra writing after the rest, for misuse cases.
    std::function<void(KyOutFile*)> extraSave;
    // Called before each section is read, to look at the reader's surroundings.
    std::function<void(KyInFile*, short)> onSection;

    // What was read.
    KyTestValues values;
    // The result of the last read of each section id.
    QMap<int, unsigned int> results;
    struct Pointer
    {
        short sectionId;
        short pointerId;
        KyBase* target;
    };
    QList<Pointer> pointers;
    QList<KyTSharedPointer<KyStorable>> storables;
    unsigned int finishResult = 0;
    // setPointer throws a QString.
    bool throwOnPointer = false;

    // Every node made, so a test can find what the reader created (findMade: the newest of a name).
    static QList<KyTestNode*>& made();
    static KyTestNode* findMade(const QString& name);

    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void postLoadFile(const KyInFile* file) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId,
                    KyBase* target) override;
    void save(KyOutFile* file) const override;
};

// A node class registered under a second factory, for files that name classes by legacy number.
class KyTestLegacyNode : public KyTestNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestLegacyNode() = default;
};

// A class without a factory.
class KyTestUnregistered : public KyBase
{
    Q_OBJECT
public:
    KyTestUnregistered() = default;
};

// A factory's class that is no model object: a file must never make one.
class KyTestForeign : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestForeign();
    ~KyTestForeign() override;
    static int& constructed();
};

// A storable with a few floats of data in section 1.
class KyTestStorable : public KyStorable
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestStorable();

    QList<float> data;
    int loads = 0;
    // Storables that this one's file references (section 100).
    QList<KyTSharedPointer<KyStorable>> refs;
    // Called before each section of any test storable is read.
    static std::function<void(KyTestStorable*, short)>& sectionHook();
    // Called after a test storable wrote its data into its own file.
    static std::function<void(const KyTestStorable*, KyOutFile*)>& writeHook();
    // Whether setPointer keeps the storables it is given (an owner may also refuse them).
    static bool& keepsPointers();
    // Every test storable that exists.
    static QSet<const KyTestStorable*>& live();

    using KyStorable::setFilename;
    QString getExtension() const override { return QStringLiteral("kso"); }
    QString getFiletype() const override { return QStringLiteral("Object Geometry"); }
    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId,
                    KyBase* target) override;

protected:
    ~KyTestStorable() override;
    void writeData(KyOutFile* file) const override;
};

// A storable that loads its file itself, on first use.
class KyTestDeferredStorable : public KyTestStorable
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestDeferredStorable() = default;
    bool usesDeferredLoading() const override { return true; }
};

// Identifiers of the test classes.
namespace KyTestClassIds {
KyGUID node();
KyGUID storable();
KyGUID deferred();
KyGUID foreign();
constexpr unsigned int legacyNode = 2069;
// The test storable's class under a legacy number, for files before class identifiers.
constexpr unsigned int legacyStorable = 64001;
}

// The 16 bytes of an identifier as the format stores them, in hexadecimal.
QString kyTestGuidHex(const KyGUID& id);

// Walks a file with the python3 walker of this folder (kav_walk.py) and gives what it read; on a
// fault of the file, error holds the walker's message and the result is empty.
QJsonObject kyTestWalk(const QString& file, const QJsonObject& schema, QString* error);

// While it lives, the files this process writes may not grow past a size, so that writes past it
// fail as on a full disk.
class KyTestFileSizeLimit
{
public:
    explicit KyTestFileSizeLimit(qint64 bytes);
    ~KyTestFileSizeLimit();
    KyTestFileSizeLimit(const KyTestFileSizeLimit&) = delete;
    KyTestFileSizeLimit& operator=(const KyTestFileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// Cases that need an application object: a core without interface, started.
class KyFileTestCase : public ::testing::Test
{
protected:
    KyFileTestCase();
    ~KyFileTestCase() override;
    void SetUp() override;

    std::unique_ptr<KyAppTestCore> core;
};
