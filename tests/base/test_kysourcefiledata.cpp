// Source-file records: the runtime-relative form of the path, the sections of both records as
// python3 finds them, and the old misspelt item name mended after loading.
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyerrorcodes.h"
#include "base/kygeomsourcefiledata.h"
#include "base/kysourcefiledata.h"
#include "elements/kyelement.h"
#include "fileio/kyoutfile.h"

#include "kytesthome.h"
#include "kytestsections.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

unsigned int kySourceFileDataRoundTrip(const char* name, const KyBase* written, KyBase* read,
                                       KyTestSectionFile* sections = nullptr)
{
    const QString path = kyTestFilePath(name);
    if (unsigned int result = kyTestWriteFile(path, written))
        return result;
    if (sections)
        *sections = kyTestReadSections(path);
    return kyTestReadFile(path, read);
}

} // namespace

TEST(KySourceFileData, RuntimeRelativePath)
{
    struct
    {
        const char* path;
        const char* runtime;
    } const cases[] = {
        {"C:\\Program Files\\Poser\\Runtime\\Libraries\\Character\\Man.cr2", ":Runtime:Libraries:Character:Man.cr2"},
        {"C:\\Program Files\\Poser\\Libraries\\Man.cr2", ""},
        {":Runtime:Libraries:Props:Ball.pp2", ":Runtime:Libraries:Props:Ball.pp2"},
        {"Runtime\\Libraries\\x", ""},
        {"D:\\content\\runtime\\libraries\\pose\\a.pz2", ":runtime:libraries:pose:a.pz2"},
        {"C:\\Content/Runtime/Libraries\\Hair\\h.hr2", ":Runtime:Libraries\\Hair\\h.hr2"},
        {"/home/me/Poser/Runtime/textures/skin.jpg", ":Runtime:textures:skin.jpg"},
        {"/home/me/RUNTIME/x.obj", ":RUNTIME:x.obj"},
        {"/home/me/Runtimes/x.obj", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const KySourceFileData record(QString::fromLatin1(c.path));
        const QString runtime = record.getPoserRuntimeRelativePath();
        EXPECT_EQ(runtime.toStdString(), c.runtime) << c.path;
        EXPECT_FALSE(runtime.isNull()) << "an empty result, not a null one";
        EXPECT_EQ(record.getSourceFilePath(), QString::fromLatin1(c.path)) << "the record keeps its path";
    }
}

TEST(KySourceFileData, RecordsAreNamedPersistentItems)
{
    const KySourceFileData plain;
    EXPECT_EQ(plain.getName(), QStringLiteral("SourceFileData"));
    EXPECT_TRUE(plain.isPersistent());
    EXPECT_TRUE(plain.getSourceFilePath().isNull());
    EXPECT_EQ(plain.getOwner(), nullptr);

    KyGeomSourceFileData geom(QStringLiteral("/a/b.obj"), QStringLiteral("arm"));
    EXPECT_EQ(geom.getName(), QStringLiteral("GeomSourceFileData"));
    EXPECT_TRUE(geom.isPersistent());
    EXPECT_EQ(geom.getGroupName(), QStringLiteral("arm"));
    geom.setGroupName(QStringLiteral("leg"));
    geom.setSourceFilePath(QStringLiteral("/c.obj"));
    EXPECT_EQ(geom.getGroupName(), QStringLiteral("leg"));
    EXPECT_EQ(geom.getSourceFilePath(), QStringLiteral("/c.obj"));
    EXPECT_TRUE(KyGeomSourceFileData().getGroupName().isNull());

    // The reader makes both without arguments, by identifier.
    struct
    {
        KyGUID id;
        const char* className;
    } const rows[] = {
        {KyGUID::fromLegacyClassID(2838), "KySourceFileData"},
        {KyGUID::fromString(QStringLiteral("7EDA7E09-BB05-4f4e-892E-2ECE31400258")), "KyGeomSourceFileData"},
    };
    for (const auto& row : rows) {
        const KyClassFactory* factory = KyCoreFactories::findClassFactory(row.id);
        ASSERT_NE(factory, nullptr) << row.className;
        std::unique_ptr<QObject> made(factory->createInstance());
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->metaObject()->className(), row.className);
        EXPECT_TRUE(qobject_cast<KySourceFileData*>(made.get())->getSourceFilePath().isNull());
    }
}

TEST(KySourceFileData, GeometryRecordWritesPathThenGroup)
{
    const KyGeomSourceFileData written(QStringLiteral("C:\\Runtime\\Geometries\\man.obj"), QStringLiteral("hip"));
    KyGeomSourceFileData read;
    KyTestSectionFile file;
    ASSERT_EQ(kySourceFileDataRoundTrip("geom.kav", &written, &read, &file), 0u);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.root.size(), 2);
    EXPECT_EQ(file.root[0].id, 48);
    EXPECT_EQ(kyTestSectionString(file.root[0].payload), written.getSourceFilePath());
    EXPECT_EQ(file.root[1].id, 49);
    EXPECT_EQ(kyTestSectionString(file.root[1].payload), QStringLiteral("hip"));
    EXPECT_EQ(read.getSourceFilePath(), written.getSourceFilePath());
    EXPECT_EQ(read.getGroupName(), QStringLiteral("hip"));

    const KySourceFileData plain(QStringLiteral("/x/Runtime/y.cr2"));
    KySourceFileData plainRead;
    ASSERT_EQ(kySourceFileDataRoundTrip("plain.kav", &plain, &plainRead, &file), 0u);
    ASSERT_EQ(file.root.size(), 1);
    EXPECT_EQ(file.root[0].id, 48);
    EXPECT_EQ(plainRead.getSourceFilePath(), QStringLiteral("/x/Runtime/y.cr2"));
}

TEST(KySourceFileData, EmptySectionsKeepWhatTheRecordHad)
{
    KyTestRawRoot root;
    root.write = [](KyOutFile* out) {
        out->writeStringSection(48, QString());
        out->startSection(49);
        out->endSection();
        out->writeStringSection(50, QStringLiteral("ignored"));
    };
    KyGeomSourceFileData record(QStringLiteral("/kept.obj"), QStringLiteral("kept"));
    ASSERT_EQ(kySourceFileDataRoundTrip("empty.kav", &root, &record), 0u);
    EXPECT_EQ(record.getSourceFilePath(), QStringLiteral("/kept.obj"));
    EXPECT_EQ(record.getGroupName(), QStringLiteral("kept"));
    EXPECT_EQ(record.getName(), QStringLiteral("GeomSourceFileData"));
}

TEST(KySourceFileData, MisspeltNameIsMendedAfterLoading)
{
    KyElement element(QStringLiteral("Figure"));
    auto* old = new KySourceFileData(QStringLiteral("/old/Runtime/a.cr2"));
    old->setName("SouceFileData");
    ASSERT_EQ(element.addDataItem(old), 0u);
    ASSERT_EQ(element.addDataItem(new KyGeomSourceFileData(QStringLiteral("/g.obj"), QStringLiteral("g"))), 0u);

    KyElement back(QStringLiteral("Figure"));
    KyTestSectionFile file;
    ASSERT_EQ(kySourceFileDataRoundTrip("figure.kav", &element, &back, &file), 0u);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.definitions.size(), 2);
    EXPECT_EQ(file.definitions[0].name, QStringLiteral("SouceFileData")) << "written as it was named";
    EXPECT_EQ(file.definitions[0].classId, QStringLiteral("00000b16-0000-0000-0000-000000000000"));
    EXPECT_EQ(file.definitions[1].classId, QStringLiteral("7eda7e09-bb05-4f4e-892e-2ece31400258"));

    EXPECT_EQ(back.findDataItem(QStringLiteral("SouceFileData")), nullptr);
    auto* record = qobject_cast<KySourceFileData*>(back.findDataItem(QStringLiteral("SourceFileData")));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getSourceFilePath(), QStringLiteral("/old/Runtime/a.cr2"));
    EXPECT_EQ(record->getOwner(), &back);
    auto* geom = qobject_cast<KyGeomSourceFileData*>(back.findDataItem(QStringLiteral("GeomSourceFileData")));
    ASSERT_NE(geom, nullptr);
    EXPECT_EQ(geom->getGroupName(), QStringLiteral("g"));
}
