// The content scanner over generated folder trees: what the walk records and skips, the rows'
// folders and timestamps, the categories from content map files and from folder names, and the
// transaction of one folder's scan.
#include "kyapptestcore.h"
#include "kycontentdbtest.h"

#include "base/kyapp.h"
#include "content/database/kycontentsearch.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first, so tests can list files in any order. An existing file is
// truncated. The default single byte is enough where a test needs only the file's name and place.
void kyWrite(const QString& file, const QByteArray& bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    // ASSERT_TRUE returns from this helper alone: a failed open marks the test as failed, but the
    // calling test body carries on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(bytes);
}

// The map folder of the test's resources, removed again with the object.
struct KyMapFolder
{
    // The path ends in a slash because write() puts the file name straight after it.
    KyMapFolder()
        : path(kyApp->getResourcesPath() + QStringLiteral("/ContentMapFiles/"))
    {
        QDir().mkpath(path);
    }
    // This removes the whole folder, not just the files written through this object, so two of
    // these alive at once would delete each other's maps.
    ~KyMapFolder() { QDir(path).removeRecursively(); }
    void write(const QString& name, const QByteArray& bytes) { kyWrite(path + name, bytes); }
    QString path;
};

// Runs the scanner on a test database and keeps what the last run handed back. The progress
// callback captures this, so an instance must stay where it was built and not be copied.
struct KyScan
{
    explicit KyScan(KyCatDb& c)
        : c(c)
    {
        search.SetProgressCallback([this](int found, int) {
            foundAtCalls << found;
            // Returning false asks the scan to stop. With cancelAt at 0 the scan is never stopped;
            // with 2, a call reporting 1 goes on and a call reporting 2 or 3 stops it.
            return !cancelAt || found < cancelAt;
        });
    }
    // Clears the cancel flag but not the counters inside search. A test that checks the counts of
    // a repeated scan calls InitializeFileScanCounters() before it.
    bool run(const QString& folder, bool firstRun = false, QStringList extensions = {QStringLiteral("cr2"),
                                                                                      QStringLiteral("pz2"),
                                                                                      QStringLiteral("pp2")})
    {
        cancelled = false;
        QList<QString> list = extensions;
        return search.SearchForContentAndPopulateContentTable(c.db, folder, list, cancelled, categorised, found,
                                                               firstRun, error);
    }
    // Gives one full file name per line, with no newline after the last. Path and name are joined
    // without a separator, so this relies on stored paths ending in a slash.
    QString rows() const
    {
        return c.sql(QStringLiteral("SELECT path || filename FROM Content ORDER BY path || filename;"));
    }
    // filename:category:new of every link, by file name and category.
    QString links() const
    {
        // The inner join gives a file with two categories two entries and a file without a link
        // none. Turning newlines into spaces yields one line such as "a.cr2:5:1 b.cr2:6:0", with
        // no space at the end.
        return c.sql(QStringLiteral("SELECT filename || ':' || categoryIndex || ':' || new FROM CategoriesContent "
                                    "JOIN Content ON id = contentIndex ORDER BY filename, categoryIndex;"))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    KyCatDb& c;
    Ky_ContentSearch search;
    QList<int> foundAtCalls;
    int cancelAt = 0;
    bool cancelled = false;
    // Starting at -1 tells a run that never wrote its counts from one that reported 0.
    int categorised = -1, found = -1;
    QString error;
};

} // namespace

TEST(KyContentScanner, TheWalkRecordsMatchingFilesAndSkipsWhatItMust)
{
    kyRunCat([](KyCatDb& c) {
        const QString root = c.folder + QStringLiteral("lib/");
        // Eight of these fourteen files should get a row. The six others are readme (no
        // extension), notes.txt (extension not asked for), .dot/c.cr2 (hidden folder), z.cr2
        // (directly in Runtime), g.cr2 (outside libraries) and o.cr2 (a library folder that is not
        // walked). The hidden file .hidden.pz2 and the upper-case a.CR2 do count.
        for (const char* file : {"a.CR2", "readme", "x.tar.cr2", ".hidden.pz2", "notes.txt", "sub/b.pz2",
                                 "sub/deep/d.cr2", ".dot/c.cr2", "Runtime/z.cr2", "Runtime/geometries/g.cr2",
                                 "Runtime/libraries/light/l.cr2", "Runtime/libraries/Character/c1.cr2",
                                 "Runtime/libraries/pose/p1.pz2", "Runtime/libraries/other/o.cr2"})
            kyWrite(root + QString::fromUtf8(file));
        // The first argument is the target, the second the link. Following either link would store
        // a file a second time under another path, for example linked/b.pz2 beside sub/b.pz2.
        ASSERT_TRUE(QFile::link(root + QStringLiteral("sub"), root + QStringLiteral("linked")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("a.CR2"), root + QStringLiteral("link.cr2")));
        KyScan scan(c);
        EXPECT_TRUE(scan.run(root)) << scan.error.toStdString();
        EXPECT_EQ(scan.error, QStringLiteral("Success"));
        // Listed in the order the query sorts: a dot before letters and capitals before small
        // letters, hence Runtime before a.CR2.
        const QStringList expected = {
            QStringLiteral("lib/.hidden.pz2"), QStringLiteral("lib/Runtime/libraries/Character/c1.cr2"),
            QStringLiteral("lib/Runtime/libraries/light/l.cr2"), QStringLiteral("lib/Runtime/libraries/pose/p1.pz2"),
            QStringLiteral("lib/a.CR2"), QStringLiteral("lib/sub/b.pz2"), QStringLiteral("lib/sub/deep/d.cr2"),
            QStringLiteral("lib/x.tar.cr2")};
        // The separator carries the folder prefix for the second and later entries, so the prefix
        // is added by hand just for the first.
        EXPECT_EQ(scan.rows(), (c.folder + expected.join(QLatin1Char('\n') + c.folder)));
        EXPECT_EQ(scan.found, 8);
        EXPECT_EQ(scan.categorised, 8);
        // Folders: lib, sub, deep, Runtime and its three library folders; deepest first.
        EXPECT_EQ(scan.foundAtCalls.size(), 7);
        // The callback gets a running total for the whole scan, not a count per folder, so the
        // last value equals found and the values never fall.
        EXPECT_EQ(scan.foundAtCalls.last(), 8);
        EXPECT_TRUE(std::is_sorted(scan.foundAtCalls.begin(), scan.foundAtCalls.end()));
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM Content WHERE path NOT LIKE '%/';")), QStringLiteral("0"));

        // Each timestamp is the birth time, or the modification time where the system keeps none.
        for (const QString& file : {root + QStringLiteral("a.CR2"), root + QStringLiteral("sub/b.pz2")}) {
            QProcess stat;
            stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%W %Y"), file});
            ASSERT_TRUE(stat.waitForFinished(10000));
            const QStringList times = QString::fromUtf8(stat.readAllStandardOutput()).split(QLatin1Char(' '));
            ASSERT_EQ(times.size(), 2);
            // %W prints 0 or less when the birth time is unknown, and then %Y, the modification
            // time, is used. The newline after the second number does no harm, as toLongLong()
            // ignores surrounding white space.
            const qint64 seconds = times.at(0).toLongLong() > 0 ? times.at(0).toLongLong() : times.at(1).toLongLong();
            const QFileInfo info(file);
            EXPECT_EQ(c.sql(QStringLiteral("SELECT creationTimestamp FROM Content WHERE filename = '%1';").arg(info.fileName())),
                      QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyyMMdd:hhmmss")));
        }

        // Each file went to the category of its folder, under Unassigned, new on no first run.
        EXPECT_EQ(scan.links().count(QStringLiteral(":0 ")) + scan.links().endsWith(QLatin1String(":0")), 8);
        const QString linksBefore = scan.links();
        // The second scan of the same tree must find the 8 files again, yet categorise none and
        // leave rows and links as they were. Eight rows show as 7 newlines.
        scan.search.InitializeFileScanCounters();
        EXPECT_TRUE(scan.run(root)) << scan.error.toStdString();
        EXPECT_EQ(scan.found, 8);
        EXPECT_EQ(scan.categorised, 0);
        EXPECT_EQ(scan.rows().count(QLatin1Char('\n')), 7);
        EXPECT_EQ(scan.links(), linksBefore);
    });
}

TEST(KyContentScanner, ExtensionsAndFolderNames)
{
    // Both kinds of slash separate folders, a closing slash is optional, and a name without any
    // slash is returned whole.
    EXPECT_EQ(Ky_ContentSearch::GetLastFolder(QStringLiteral("C:\\content\\runtime\\")), QStringLiteral("runtime"));
    EXPECT_EQ(Ky_ContentSearch::GetLastFolder(QStringLiteral("/home/a/Props/")), QStringLiteral("Props"));
    EXPECT_EQ(Ky_ContentSearch::GetLastFolder(QStringLiteral("/home/a/Props")), QStringLiteral("Props"));
    EXPECT_EQ(Ky_ContentSearch::GetLastFolder(QStringLiteral("Props/")), QStringLiteral("Props"));
    EXPECT_EQ(Ky_ContentSearch::GetLastFolder(QStringLiteral("Props")), QStringLiteral("Props"));
    kyRunCat([](KyCatDb& c) {
        KyScan scan(c);
        EXPECT_FALSE(scan.run(QString()));
        EXPECT_EQ(scan.error, QStringLiteral("Ky_ContentSearch::SearchForContentAndPopulateContentTable2( )->Path is empty"));
        EXPECT_FALSE(scan.run(c.folder, false, {}));
        EXPECT_EQ(scan.error, QStringLiteral("Ky_ContentSearch::SearchForContentAndPopulateContentTable2( )->No file "
                                             "extensions specified"));
        // A refused call still writes its counts, replacing the initial -1, and leaves no database
        // lock held.
        EXPECT_EQ(scan.found, 0);
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
    });
}

TEST(KyContentScanner, MapFilesAndFolderCategories)
{
    kyRunCat([](KyCatDb& c) {
        KyMapFolder maps;
        c.add(5, 1, QStringLiteral("Furniture"));
        c.add(6, 5, QStringLiteral("Chairs"));
        c.add(7, 1, QStringLiteral("Gone"), 1, 1);
        // A map file belongs to the content file of the same base name, here chair.pp2. Text
        // around the tag is ignored, and each tagged line gives one link, so chair.pp2 ends in
        // both 5 and 6.
        maps.write(QStringLiteral("chair.txt"), "junk <KAVStoreDefaultCategory>5</KAVStoreDefaultCategory> tail\n"
                                                "<KAVStoreDefaultCategory>6</KAVStoreDefaultCategory>\n");
        maps.write(QStringLiteral("gone.txt"), "<KAVStoreDefaultCategory>7</KAVStoreDefaultCategory>\n");
        // An empty value, a value that is not a number and a repeated category are each reported,
        // but reading goes on: the file still gets 5 once and 6 from the last line.
        maps.write(QStringLiteral("bad.txt"), "<KAVStoreDefaultCategory></KAVStoreDefaultCategory>\n"
                                              "<KAVStoreDefaultCategory>x1</KAVStoreDefaultCategory>\n"
                                              "<KAVStoreDefaultCategory>5</KAVStoreDefaultCategory>\n"
                                              "<KAVStoreDefaultCategory>5</KAVStoreDefaultCategory>\n"
                                              "<KAVStoreDefaultCategory>6</KAVStoreDefaultCategory>\n");
        // The first line is 10000 bytes long and half of it is zero bytes. The tag on the
        // following line must still be found, so neither the length nor the zeros may end the
        // reading.
        maps.write(QStringLiteral("long.txt"), QByteArray(5000, 'a') + QByteArray(5000, '\0') + "\n"
                                               "<KAVStoreDefaultCategory>6</KAVStoreDefaultCategory>\n");
        for (const char* file : {"a/Props/chair.pp2", "a/Props/gone.pp2", "b/Props/stool.pp2", "a/bad.pp2",
                                 "a/long.pp2"})
            kyWrite(c.folder + QString::fromUtf8(file));
        KyScan scan(c);
        // The spy records only signals sent after it is made, so it has to exist before the first
        // run.
        QSignalSpy reports(kyApp, &KyApp::debugMsg);
        EXPECT_TRUE(scan.run(c.folder + QStringLiteral("a"))) << scan.error.toStdString();
        EXPECT_TRUE(scan.run(c.folder + QStringLiteral("b"))) << scan.error.toStdString();
        const QString prefix = QStringLiteral("DB_ERROR: Ky_ContentSearch::ProcessTheAssociatedMapFile( )->");
        QStringList texts;
        for (const QList<QVariant>& arguments : reports)
            texts << arguments.at(0).toString();
        EXPECT_TRUE(texts.contains(prefix + QStringLiteral("File /bad.txt/ contains invalid data1")));
        EXPECT_TRUE(texts.contains(prefix + QStringLiteral("File /bad.txt/ contains invalid data2")));
        EXPECT_TRUE(texts.contains(prefix + QStringLiteral("DB_ERROR: Ky_TBL_CategoriesContent::"
                                                           "CreateCategoryContentRelationship( )->The specified "
                                                           "CategoriesContent record already exists")));
        const QString props = c.sql(QStringLiteral("SELECT [index] FROM Categories WHERE name = 'Props' AND parentIndex = 0 "
                                                   "AND icon = 0;"));
        ASSERT_FALSE(props.isEmpty());
        // Folders a/Props and b/Props were scanned in separate runs, yet both must share one
        // category. A second one would add a line to the result.
        EXPECT_FALSE(props.contains(QLatin1Char('\n')));
        // Outside a first run, links from map files are new (1) and links from folder names are
        // not (0). gone.pp2 has a map, but its category 7 is passed over and it lands in Props
        // like stool.pp2. Both %1 marks are filled by the single arg() call.
        EXPECT_EQ(scan.links(), QStringLiteral("bad.pp2:5:1 bad.pp2:6:1 chair.pp2:5:1 chair.pp2:6:1 gone.pp2:%1:0 "
                                               "long.pp2:6:1 stool.pp2:%1:0")
                                    .arg(props));

        // A file whose only category was deleted is categorised again, in a new folder category.
        QString text;
        ASSERT_TRUE(c.table().LogicallyDeleteCategory(props.toInt(), text)) << text.toStdString();
        scan.search.InitializeFileScanCounters();
        EXPECT_TRUE(scan.run(c.folder + QStringLiteral("b"))) << scan.error.toStdString();
        EXPECT_EQ(scan.categorised, 1);
        const QString again = c.sql(QStringLiteral("SELECT [index] FROM Categories WHERE name = 'Props' AND deleted = 0 "
                                                   "AND parentIndex = 0;"));
        EXPECT_NE(again, props);
        // One index is expected, so the link to the deleted category must be gone and not merely
        // joined by a second one.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT categoryIndex FROM CategoriesContent JOIN Content ON id = contentIndex "
                                       "WHERE filename = 'stool.pp2';")),
                  again);
    });
}

TEST(KyContentScanner, AFirstRunMarksTheFolderLinksNewAndTheMapLinksSeen)
{
    kyRunCat([](KyCatDb& c) {
        KyMapFolder maps;
        c.add(5, 1, QStringLiteral("Furniture"));
        maps.write(QStringLiteral("chair.txt"), "<KAVStoreDefaultCategory>5</KAVStoreDefaultCategory>\n");
        kyWrite(c.folder + QStringLiteral("a/Props/chair.pp2"));
        kyWrite(c.folder + QStringLiteral("a/Props/stool.pp2"));
        KyScan scan(c);
        EXPECT_TRUE(scan.run(c.folder + QStringLiteral("a"), true)) << scan.error.toStdString();
        // The flags are the reverse of a later run's: the map link is 0 and the folder link 1. The
        // folder category's index is not known beforehand, so only the text on either side of it
        // is compared.
        EXPECT_TRUE(scan.links().startsWith(QLatin1String("chair.pp2:5:0 stool.pp2:"))) << scan.links().toStdString();
        EXPECT_TRUE(scan.links().endsWith(QLatin1String(":1")));
    });
}

TEST(KyContentScanner, ACancelDiscardsTheFolderButKeepsItsCounts)
{
    kyRunCat([](KyCatDb& c) {
        for (const char* file : {"a/one.cr2", "a/sub/two.cr2", "a/sub/three.cr2"})
            kyWrite(c.folder + QString::fromUtf8(file));
        KyScan scan(c);
        scan.cancelAt = 2;
        EXPECT_FALSE(scan.run(c.folder + QStringLiteral("a")));
        EXPECT_TRUE(scan.cancelled);
        EXPECT_EQ(scan.error, QStringLiteral("Ky_ContentSearch::SearchForContentAndPopulateContentTable2( )->Content file "
                                             "scan terminated by cancel command"));
        // The counts are not taken back with the transaction: they say 3 while the tables below
        // hold no content at all. They must not be read as the number of stored rows after a
        // cancel.
        EXPECT_EQ(scan.found, 3);
        EXPECT_EQ(scan.categorised, 3);
        EXPECT_EQ(scan.foundAtCalls.size(), 1);
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("0"));
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM CategoriesContent;")), QStringLiteral("0"));
        // Other tests use parents 0 and 1 without adding them, which fits two rows being there
        // from the start. A category left over for a or sub would raise this number.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM Categories;")), QStringLiteral("2"));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
    });
}

TEST(KyContentScanner, ARowStoredBetweenLookUpAndInsertIsTheFilesRow)
{
    kyRunCat([](KyCatDb& c) {
        kyWrite(c.folder + QStringLiteral("a/chair.pp2"));
        KyScan scan(c);
        // The hook runs after the scanner has looked the file up without success and before it
        // inserts. Storing the same name and path here forces the insert to meet an existing row.
        scan.search.SetBeforeInsertHook([&](const QString& name, const QString& path) {
            KyRecordset rows;
            EXPECT_TRUE(kyDbRun(c.db, SSL::TBL_Content_INSERT, rows, {name, path, "20000101:000000", "", "", ""}));
        });
        EXPECT_TRUE(scan.run(c.folder + QStringLiteral("a"))) << scan.error.toStdString();
        // A single line of output rules out a second row, and the planted timestamp shows that the
        // scan kept the existing row as it was. The link checked next must point to that row's id.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT id || ':' || creationTimestamp FROM Content;")),
                  QStringLiteral("1:20000101:000000"));
        EXPECT_EQ(c.sql(QStringLiteral("SELECT contentIndex FROM CategoriesContent;")), QStringLiteral("1"));
        EXPECT_EQ(scan.categorised, 1);
    });
}

TEST(KyContentScanner, ARuntimeFolderWalksItsEightLibrariesInTheirOrder)
{
    kyRunCat([](KyCatDb& c) {
        KyMapFolder maps;
        c.add(5, 1, QStringLiteral("Furniture"));
        maps.write(QStringLiteral("x.tar.txt"), "<KAVStoreDefaultCategory>5</KAVStoreDefaultCategory>\n");
        // The mapped folder itself is the runtime, named in any case; its library folders too.
        const QString root = c.folder + QStringLiteral("rUnTiMe/");
        // The folders are created in another order than the walk is expected to take, and with
        // mixed capitals, so neither creation order nor exact spelling can produce the right
        // result by chance.
        for (const char* library : {"LIGHT", "hair", "Hand", "face", "camera", "Props", "pose", "character"})
            kyWrite(root + QStringLiteral("Libraries/%1/%2.cr2").arg(QLatin1String(library), QString::fromLatin1(library).toLower()));
        kyWrite(root + QStringLiteral("Libraries/Props/x.tar.cr2"));
        // This file lies directly in Libraries and the next one in a folder outside the eight;
        // neither may appear among the rows.
        kyWrite(root + QStringLiteral("Libraries/loose.cr2"));
        kyWrite(root + QStringLiteral("Libraries/materials/m.cr2"));
        KyScan scan(c);
        EXPECT_TRUE(scan.run(root)) << scan.error.toStdString();
        // The rows' ids follow the walk.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT filename FROM Content ORDER BY id;")).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                  QStringLiteral("character.cr2 pose.cr2 props.cr2 x.tar.cr2 camera.cr2 face.cr2 hand.cr2 hair.cr2 light.cr2"));
        // The map file of x.tar.cr2 is named after everything before its last dot.
        EXPECT_TRUE(scan.links().contains(QLatin1String("x.tar.cr2:5:1"))) << scan.links().toStdString();
        // Once for each library folder, then for the runtime.
        EXPECT_EQ(scan.foundAtCalls.size(), 9);
    });
}
