// Float properties in native files: what a property writes, seen from python3's struct module,
// what it reads back, legacy key sections, maps relative to content folders, and damaged key
// sections.
#include "kyfloatpropertytest.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "content/kycontentmgr.h"
#include "fileio/kyoutfile.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <cmath>
#include <limits>

using KyFloatFiles = KyFloatPropertyCase;

namespace {

// A small image file at path, its folders made.
void kyFloatFilesImage(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// One float property definition read from the file, with its name.
QJsonObject kyFloatFilesSections(const QString& file, const QString& name)
{
    QString error;
    const QList<QJsonObject> all = kyFloatSections(file, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QJsonObject& entry : all) {
        if (entry.value(QStringLiteral("name")).toString() == name)
            return entry;
    }
    // The ASSERT_ macros need a void function, so a missing entry is recorded as a failure and an
    // empty object returned; lookups in that give default values.
    ADD_FAILURE() << "no float property " << name.toStdString() << " in " << file.toStdString();
    return QJsonObject();
}

QList<int> kyFloatFilesIds(const QJsonObject& entry)
{
    QList<int> ids;
    for (const QJsonValue& id : entry.value(QStringLiteral("ids")).toArray())
        ids.append(id.toInt());
    return ids;
}

// A forged key section: the count, then each record exactly as given.
struct KyFloatFilesRecord
{
    float value;
    int time;
    int flags; // -1: a legacy record without flags
    QList<float> params;
};

// Writes the count as given, without comparing it to the records, so that a section can claim more
// keys than it holds. A record is the value as float, the time as int, the flags as 16 bits unless
// negative, then the parameters as floats.
void kyFloatFilesWriteKeys(KyOutFile* file, short id, int count, const QList<KyFloatFilesRecord>& records)
{
    file->startSection(id);
    file->writeInt(count);
    for (const KyFloatFilesRecord& r : records) {
        file->writeFloat(r.value);
        file->writeInt(r.time);
        if (r.flags >= 0)
            file->writeUShort(quint16(r.flags));
        for (float param : r.params)
            file->writeFloat(param);
    }
    file->endSection();
}

} // namespace

TEST_F(KyFloatFiles, EverythingComesBackAndPythonReadsTheRecords)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0.5f);
    // Keys of different types, one of them selected below, since the type decides how many
    // parameters a record holds: three for TCB, two for Hermite, none for the others.
    p.setValue(0, 1.0f, KyFloatProperty::TCB_INTERP, 0.25f, -0.5f, 0.75f);
    p.setValue(100, 2.0f, KyFloatProperty::CONSTANT_INTERP);
    p.setValue(200, 3.0f, KyFloatProperty::HERMITE_INTERP, 0.01f, -0.02f, 0);
    p.setValue(300, 4.0f);
    p.setMinMax(-10, 10);
    p.setSensitivity(0.125f);
    p.setDisplayAsPercent(true);
    p.setIsClamped(true);
    p.selectKey(1, true);
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    // The link is written too, and it points to a property that comes later in the file, so the
    // reader has to resolve it once the master has been read.
    p.linkTo(&master);

    const QString file = KyPropertyTestFiles::path(QStringLiteral("float.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p, &master}), 0u);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyFloatProperty>(0);
    auto* backMaster = root.readAt<KyFloatProperty>(1);
    ASSERT_TRUE(back && backMaster);

    EXPECT_EQ(back->getFlags(), p.getFlags());
    EXPECT_EQ(back->getFlags(), 0x11001ul);
    EXPECT_EQ(backMaster->getFlags(), 0x8001ul);
    EXPECT_EQ(back->getLinkProperty(), backMaster);
    // A linked property answers from its master, so both are unlinked before their own keys and
    // settings are compared; otherwise the master's empty key list would be seen on both sides and
    // prove nothing.
    back->unlink();
    p.unlink();
    EXPECT_EQ(back->getDefaultValue(), 0.5);
    EXPECT_EQ(back->getMin(), -10.0);
    EXPECT_EQ(back->getMax(), 10.0);
    EXPECT_EQ(back->getSensitivity(), 0.125);
    EXPECT_TRUE(back->getDisplayAsPercent());
    EXPECT_TRUE(back->isClamped());
    ASSERT_EQ(back->getNumKeys(), 4);
    for (int i = 0; i < 4; ++i) {
        float a[3] = {0, 0, 0};
        float b[3] = {0, 0, 0};
        EXPECT_EQ(back->getKeyInterpolationType(i, &a[0], &a[1], &a[2]),
                  p.getKeyInterpolationType(i, &b[0], &b[1], &b[2]))
            << i;
        EXPECT_EQ(back->getKeyTime(i), p.getKeyTime(i)) << i;
        EXPECT_EQ(back->getKeyValue(i), p.getKeyValue(i)) << i;
        EXPECT_EQ(back->isKeySelected(i), p.isKeySelected(i)) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a[k], b[k]) << i << " " << k;
    }

    const QJsonObject sections = kyFloatFilesSections(file, QStringLiteral("Bend"));
    // The ids in the order written. 48 is absent because no map is set, and the keys go to section
    // 70 and not to the legacy section 67.
    EXPECT_EQ(kyFloatFilesIds(sections), (QList<int>{32, 33, 50, 64, 65, 66, 69, 70}));
    EXPECT_EQ(sections.value(QStringLiteral("flags")).toInt(), 0x11001);
    EXPECT_EQ(sections.value(QStringLiteral("64")).toDouble(), 0.5);
    EXPECT_EQ(sections.value(QStringLiteral("65")).toDouble(), -10.0);
    EXPECT_EQ(sections.value(QStringLiteral("66")).toDouble(), 10.0);
    EXPECT_EQ(sections.value(QStringLiteral("69")).toDouble(), 0.125);
    const QJsonObject keys = sections.value(QStringLiteral("70")).toObject();
    EXPECT_EQ(keys.value(QStringLiteral("count")).toInt(), 4);
    struct Record
    {
        double value;
        int time;
        int flags;
        QList<double> params;
    };
    // The flags combine type and selection: 0x20 stands for the constant type and 0x1 for
    // selected, giving 0x21 for the key at 100. The Hermite parameters are converted from float,
    // since the file stores 32-bit values and the double 0.01 would not compare equal.
    const Record expected[] = {
        {1.0, 0, 0x40, {0.25, -0.5, 0.75}},
        {2.0, 100, 0x21, {}},
        {3.0, 200, 0x80, {double(0.01f), double(-0.02f)}},
        {4.0, 300, 0x10, {}},
    };
    const QJsonArray records = keys.value(QStringLiteral("keys")).toArray();
    ASSERT_EQ(records.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject r = records.at(i).toObject();
        EXPECT_EQ(r.value(QStringLiteral("value")).toDouble(), expected[i].value) << i;
        EXPECT_EQ(r.value(QStringLiteral("time")).toInt(), expected[i].time) << i;
        EXPECT_EQ(r.value(QStringLiteral("flags")).toInt(), expected[i].flags) << i;
        QList<double> params;
        for (const QJsonValue& v : r.value(QStringLiteral("params")).toArray())
            params.append(v.toDouble());
        EXPECT_EQ(params, expected[i].params) << i;
    }

    // A property without keys, link or map still writes the key count and the link reference.
    KyFloatProperty plain(QStringLiteral("Plain"), false, false, 0);
    const QString plainFile = KyPropertyTestFiles::path(QStringLiteral("plain.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(plainFile, {&plain}), 0u);
    const QJsonObject plainSections = kyFloatFilesSections(plainFile, QStringLiteral("Plain"));
    EXPECT_EQ(kyFloatFilesIds(plainSections), (QList<int>{32, 33, 50, 64, 65, 66, 69, 70}));
    EXPECT_EQ(plainSections.value(QStringLiteral("70")).toObject().value(QStringLiteral("count")).toInt(), 0);
    // No minimum was set, so the lowest float value is stored in its place.
    EXPECT_EQ(plainSections.value(QStringLiteral("65")).toDouble(), double(std::numeric_limits<float>::lowest()));
}

TEST_F(KyFloatFiles, LegacyKeysAreLinear)
{
    KyFloatForger forger;
    forger.setObjectName(QStringLiteral("Old"));
    // The forger takes the place of a property when writing and lets this function put raw
    // sections into the file; on reading, the entry comes back as a KyFloatProperty.
    forger.writer = [](KyOutFile* file) {
        file->writeULongSection(33, 0x1);
        // The later time comes first and neither record has flags, so the reader has to sort the
        // keys and choose their type by itself.
        kyFloatFilesWriteKeys(file, 67, 2, {{1.5f, 10, -1, {}}, {2.5f, 0, -1, {}}});
    };
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("legacy.kav"), {&forger}, root), 0u);
    auto* p = root.readAt<KyFloatProperty>(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(kyFloatKeysOf(*p), (KyFloatTestKeys{{0, 2.5f}, {10, 1.5f}}));
    for (int i = 0; i < 2; ++i) {
        // Started at -1 so that a getter which left the parameters alone would be noticed: their
        // sum would be -3 instead of 0.
        float params[3] = {-1, -1, -1};
        EXPECT_EQ(p->getKeyInterpolationType(i, &params[0], &params[1], &params[2]), KyFloatProperty::LINEAR_INTERP);
        EXPECT_EQ(params[0] + params[1] + params[2], 0.0f);
        EXPECT_FALSE(p->isKeySelected(i));
    }
    // Halfway between 2.5 at time 0 and 1.5 at time 10, a straight line gives 2.
    EXPECT_EQ(p->getValue(5), 2.0);
}

TEST_F(KyFloatFiles, DamagedKeySections)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        short id;
        int count;
        QList<KyFloatFilesRecord> records;
        // What reading returns: 0x202 where the section ends before the counted keys are read,
        // 0x204 for a negative count, 0 where nothing is reported.
        unsigned int result;
        KyFloatTestKeys keys;
    };
    // Keys read whole before the section ends are kept, whatever the count says: with 5 counted
    // and 3 present, three remain. A record that is cut short is dropped, as with the TCB key at
    // 10 that has two of its three parameters. A negative count gives no keys even if a record
    // follows. Of two keys at the same time the first wins, so time 20 keeps the 2 and not the 3,
    // and no error is returned.
    const Case cases[] = {
        {"more keys counted than there are", 70, 5,
         {{1, 0, 0x10, {}}, {2, 10, 0x20, {}}, {3, 20, 0x80, {0.5f, 0.5f}}}, 0x202, {{0, 1}, {10, 2}, {20, 3}}},
        {"a huge count", 70, 0x7fffffff, {{1, 0, 0x10, {}}}, 0x202, {{0, 1}}},
        {"a negative count", 70, -1, {{1, 0, 0x10, {}}}, 0x204, {}},
        {"a record cut short in its parameters", 70, 2, {{1, 0, 0x10, {}}, {2, 10, 0x40, {0.5f, 0.5f}}}, 0x202,
         {{0, 1}}},
        {"times out of order and repeated", 70, 4,
         {{2, 20, 0x10, {}}, {1, 10, 0x10, {}}, {3, 20, 0x10, {}}, {0, 0, 0x10, {}}}, 0, {{0, 0}, {10, 1}, {20, 2}}},
        {"legacy, more keys counted than there are", 67, 4, {{1, 5, -1, {}}}, 0x202, {{5, 1}}},
        {"legacy, a negative count", 67, -3, {}, 0x204, {}},
    };
    for (const Case& c : cases) {
        KyFloatForger forger;
        forger.setObjectName(QStringLiteral("Damaged"));
        forger.writer = [&c](KyOutFile* file) {
            file->writeULongSection(33, 0x1);
            kyFloatFilesWriteKeys(file, c.id, c.count, c.records);
        };
        KyTestFileRoot root;
        // An error code does not mean that the object is gone: the property must still be there
        // afterwards with the keys that could be read.
        EXPECT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("damaged.kav"), {&forger}, root), c.result) << c.what;
        auto* p = root.readAt<KyFloatProperty>(0);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(kyFloatKeysOf(*p), c.keys) << c.what;
        // Whatever came in is a curve that can be evaluated anywhere.
        for (KyTime t : {-5, 0, 5, 10, 15, 20, 25})
            EXPECT_FALSE(std::isnan(p->getValue(t))) << c.what << " at " << t;
    }

    // A value that is no number is kept as it is; its neighbours still evaluate.
    KyFloatForger forger;
    forger.setObjectName(QStringLiteral("NaN"));
    forger.writer = [nan](KyOutFile* file) {
        file->writeULongSection(33, 0x1);
        kyFloatFilesWriteKeys(file, 70, 3, {{1, 0, 0x10, {}}, {nan, 10, 0x10, {}}, {3, 20, 0x10, {}}});
    };
    KyTestFileRoot root;
    // A NaN value does not count as damage, so reading returns 0 and all three keys arrive.
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("nan.kav"), {&forger}, root), 0u);
    auto* p = root.readAt<KyFloatProperty>(0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getNumKeys(), 3);
    // isnan() is needed because NaN does not compare equal even to itself.
    EXPECT_TRUE(std::isnan(p->getKeyValue(1)));
    // Evaluated exactly at the keys on either side, where the NaN must not leak in; values between
    // the keys are not checked.
    EXPECT_EQ(p->getValue(0), 1.0);
    EXPECT_EQ(p->getValue(20), 3.0);
}

TEST_F(KyFloatFiles, AMapIsStoredRelativeToItsContentFolder)
{
    KyContentMgr* content = kyApp->getContentMgr();
    ASSERT_NE(content, nullptr);
    // Both folder lists are emptied, so that no folder registered earlier can supply a texture of
    // the same name.
    content->removeAllContentDirectories();
    content->removeAllPoserDirectories();
    const QString first = KyTestHome::path() + QStringLiteral("/first");
    const QString second = KyTestHome::path() + QStringLiteral("/second");
    kyFloatFilesImage(first + QStringLiteral("/Textures/skin.png"));
    content->addContentDirectory(first);

    KyFloatProperty mapped(QStringLiteral("Bump"), true, false, 0);
    mapped.setIsMappable(true);
    KyFloatSignalLog log(&mapped);
    mapped.setMap(first + QStringLiteral("/Textures/skin.png"));
    ASSERT_TRUE(mapped.isMapped());
    EXPECT_EQ(mapped.getMapValue()->getFilename(), first + QStringLiteral("/Textures/skin.png"));
    EXPECT_EQ(log.maps, 1);
    // Not mappable: the map is held but not written.
    KyFloatProperty unmappable(QStringLiteral("Plain"), true, false, 0);
    unmappable.setMap(mapped.getMapValue());
    EXPECT_FALSE(unmappable.isMapped());
    EXPECT_EQ(unmappable.getMapValue(), nullptr);

    const QString file = KyPropertyTestFiles::path(QStringLiteral("mapped.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&mapped, &unmappable}), 0u);
    const QJsonObject sections = kyFloatFilesSections(file, QStringLiteral("Bump"));
    EXPECT_EQ(kyFloatFilesIds(sections), (QList<int>{32, 33, 48, 50, 64, 65, 66, 69, 70}));
    // The folder prefix is cut off: first/Textures/skin.png below the test home becomes
    // /Textures/skin.png, with its leading slash. This lets the file be read where the content
    // lies elsewhere.
    EXPECT_EQ(sections.value(QStringLiteral("map")).toString(), QStringLiteral("/Textures/skin.png"));
    EXPECT_FALSE(kyFloatFilesIds(kyFloatFilesSections(file, QStringLiteral("Plain"))).contains(48));

    // The same file read where another folder holds the texture.
    content->removeContentDirectory(first);
    // The folder goes from the list and from the disk alike, so a reader that fell back on the old
    // location would find nothing there, although the texture held by mapped still carries that
    // path.
    QDir(first).removeRecursively();
    kyFloatFilesImage(second + QStringLiteral("/Textures/skin.png"));
    content->addContentDirectory(second);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyFloatProperty>(0);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isMapped());
    EXPECT_EQ(back->getMapValue()->getFilename(), second + QStringLiteral("/Textures/skin.png"));
    // The texture read back is the one the image manager lists, since asking for the same path
    // returns the same object instead of a second one.
    EXPECT_EQ(back->getMapValue(), kyApp->getImageMgr()->getImage(second + QStringLiteral("/Textures/skin.png")));

    // A name that no folder holds and nobody locates leaves the map as it was.
    back->setMap(QStringLiteral("/Textures/missing.png"));
    EXPECT_EQ(back->getMapValue()->getFilename(), second + QStringLiteral("/Textures/skin.png"));
}
