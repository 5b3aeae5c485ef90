// The content database runner over the "Content" file of the test's resources folder: opening
// and making the file, the category and file reads, and the changes of links and rows.
#include "kyapptestcore.h"
#include "kycontentdbtest.h"
#include "kycontenttestimporter.h"
#include "kyprivatexserver.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "content/database/kycontentdbrunner.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyscanprogressinfo.h"
#include "general/kyscript.h"
#include "interface/kyprogressdlg.h"
#include "style/kystyle.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The runner's file in the test's resources, removed again with the runner's connection.
struct KyRunnerFile
{
    // The body of a test needs a running kyApp, since the folder comes from its resources path. A
    // "Content" file left over there is removed, so every test that uses this type starts from a
    // missing file and sees the runner make one. "Categories.txt" is not touched here; the
    // destructor takes it away after the test that wrote it.
    KyRunnerFile()
        : folder(kyApp->getResourcesPath())
        , file(folder + QStringLiteral("/Content"))
    {
        QDir().mkpath(folder);
        QFile::remove(file);
    }
    // The connection is closed before the file is removed. On this platform an open file lives on
    // after its name is gone, so the other order would leave the runner on a nameless file while
    // the next test looks for a new one. The store list goes too, because the next file made would
    // import it and begin with categories that test did not ask for.
    ~KyRunnerFile()
    {
        KyContentDBRunner::close();
        QFile::remove(file);
        QFile::remove(folder + QStringLiteral("/Categories.txt"));
    }
    // Fetching the database through the runner opens the file on demand, so a test may begin with
    // category() and needs no open() first. The pointer is fetched anew for each call rather than
    // kept, as tests close the connection halfway.
    Ky_DB_Content& db() { return *KyContentDBRunner::database(); }
    // Writes the row past the runner's own checks, which lets a test build trees the runner would
    // not make by itself: a root that is its own parent, a parent without a row, a deleted child.
    // The values follow the column order index, active, deleted, icon, name, parentIndex,
    // storeName, so the 0 is the icon and the name is stored twice.
    void category(int index, int parent, const char* name, int active = 1, int deleted = 0)
    {
        KyRecordset rows;
        QString n = QString::fromUtf8(name);
        EXPECT_TRUE(kyDbRun(db(), SSL::TBL_Categories_INSERT, rows, {index, active, deleted, 0, n, parent, n}));
    }
    // Returns the id of the new row. The last argument puts the file into category 1 with a link
    // that is not marked new, which is why expected link lists hold entries such as "1:0" that no
    // test made itself. The path ends in a slash, since queries join path and filename without
    // adding one.
    int content(const char* name, const char* path = "/lib/")
    {
        return KyContentDBRunner::addContentFile(QString::fromUtf8(path), QString::fromUtf8(name),
                                                 QStringLiteral("20240131:235959"), 1);
    }
    // The link goes straight into the table, with the new mark set unless a test says otherwise.
    // Links made by content() are unmarked, so this is how the tests get files that count as new.
    void link(int category, int content, int isNew = 1)
    {
        KyRecordset rows;
        EXPECT_TRUE(kyDbRun(db(), SSL::TBL_CategoriesContent_INSERT, rows, {category, content, isNew}));
    }
    // The query runs in the sqlite3 program, outside the runner's connection, so it sees what has
    // been committed and not what the runner still holds in a transaction. Rows come back on lines
    // of their own and are joined by single spaces here, which gives strings like "0:Unassigned
    // 1:Root".
    QString sql(const QString& query) const { return kySqlite3(file, query).replace(QLatin1Char('\n'), QLatin1Char(' ')); }
    QString folder;
    QString file;
};

// The body runs inside the application's run, and the runner file is made and destroyed there too,
// because both its ends need kyApp. An ASSERT that fails in the body leaves just that lambda; the
// destructor still closes and cleans up, and the failure stays recorded.
void kyRunRunner(const std::function<void(KyRunnerFile&)>& body)
{
    KyAppTestCore core({}, false, false);
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyRunnerFile f;
        body(f);
    }));
    // Guards against a run that ends well without ever calling the lambda, in which case the test
    // would pass with nothing checked.
    EXPECT_TRUE(ran);
}

QStringList kyNames(const QList<KyContentTableStruct>& rows)
{
    QStringList names;
    for (const KyContentTableStruct& row : rows)
        names << row.filename;
    return names;
}

QStringList kyWarnings(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}

// A key of the "ContentManager" group as python3's configparser reads the settings file once the
// store has written it out (the loop turns first, as it does in the program); "<missing>" when
// the file holds none.
QString kyStoredContentSetting(const char* key)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The equals sign belongs to the prefix, so a key that is the beginning of a longer one does
    // not match it. From the line "ContentManager/FirstRun=true" the value returned is "true".
    const QString prefix = QStringLiteral("ContentManager/") + QLatin1String(key) + QLatin1Char('=');
    for (const QString& line : KyAppTest::readSettingsWithPython()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QStringLiteral("<missing>");
}

} // namespace

TEST(KyContentRunner, OpeningMakesTheFileAndImportsTheStoreCategories)
{
    kyRunRunner([](KyRunnerFile& f) {
        // The list must be on disk before the first runner call, because the import happens when
        // the tables are made. Fields are separated by tabs; the first becomes the index and the
        // third the name, so "5\tT\tFurniture\t1" ends up as 5:Furniture. Index 0, "Unassigned",
        // is not in the list and is added by the import.
        QFile list(f.folder + QStringLiteral("/Categories.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("1\tT\tRoot\t1\n5\tT\tFurniture\t1\n");
        list.close();
        EXPECT_FALSE(QFile::exists(f.file));
        EXPECT_EQ(kyStoredContentSetting("FirstRun"), QStringLiteral("<missing>"));
        // This is the call that opens the database: the file is absent just before it and present
        // just after it, and the setting goes from missing to stored as true.
        EXPECT_TRUE(KyContentDBRunner::isFirstRun());
        EXPECT_TRUE(QFile::exists(f.file));
        EXPECT_EQ(kyStoredContentSetting("FirstRun"), QStringLiteral("true"));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT [index] || ':' || name FROM Categories ORDER BY [index];")),
                  QStringLiteral("0:Unassigned 1:Root 5:Furniture"));
        // The tables a new file lacks are the normal case: nothing is reported.
        kyApp->flushLogBuffer();
        EXPECT_TRUE(KyAppTest::logLines().filter(QStringLiteral("DB_ERROR")).isEmpty())
            << KyAppTest::logLines().filter(QStringLiteral("DB_ERROR")).join(QLatin1Char('\n')).toStdString();
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(QStringLiteral("ContentManager"));
        // An existing file is opened as it is, and the setting read again.
        settings->setBoolValue(QStringLiteral("FirstRun"), false);
        settings->popPath();
        // The flag was changed in the settings alone, behind the runner's back. Closing makes the
        // next question open the file again and take up the stored value. The three categories
        // counted below are those of the first opening, 0, 1 and 5, so the reopening neither lost
        // nor doubled them.
        KyContentDBRunner::close();
        EXPECT_FALSE(KyContentDBRunner::isFirstRun());
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Categories;")), QStringLiteral("3"));
    });
}

TEST(KyContentRunner, AnEmptyFileGetsTheSchemaAndADamagedOneIsReplaced)
{
    kyRunRunner([](KyRunnerFile& f) {
        {
            // Opening for writing and leaving the scope is enough to create a file of zero bytes.
            // The inner scope matters, since the file is closed again before the runner opens it.
            QFile empty(f.file);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(KyContentDBRunner::isFirstRun());
        // Without a store list the tables are made empty.
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Categories;")), QStringLiteral("0"));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("0"));
        EXPECT_EQ(kyStoredContentSetting("FirstRun"), QStringLiteral("true"));
        KyContentDBRunner::close();

        // With one, the empty file gets the store categories as a missing one does.
        {
            // Truncating turns the database of the first half back into a file of zero bytes. That
            // is done after the runner has closed it, and the size is checked below, because a
            // database left whole would keep its empty tables and import nothing.
            QFile empty(f.file);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QFile list(f.folder + QStringLiteral("/Categories.txt"));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write("1\tT\tRoot\t1\n7\tT\tLights\t1\n");
        }
        ASSERT_EQ(QFileInfo(f.file).size(), 0);
        EXPECT_TRUE(KyContentDBRunner::isFirstRun());
        EXPECT_EQ(f.sql(QStringLiteral("SELECT [index] || ':' || name FROM Categories ORDER BY [index];")),
                  QStringLiteral("0:Unassigned 1:Root 7:Lights"));
        KyContentDBRunner::close();

        // A file that is no database, or a damaged one, goes aside: a new, empty database takes its
        // place with the store categories, and a box says so.
        // The present database, its pages overwritten after its header.
        const auto overwritten = [](QByteArray bytes) {
            // An SQLite file begins with a header of 100 bytes. Leaving it whole keeps the file
            // recognisable as a database, so the failure comes from the pages behind it and the
            // reason differs from that of random bytes. The value depends on the position: byte
            // 100 becomes 0xA5 ^ 700, which is 0x219, cut down to 0x19.
            for (qsizetype i = 100; i < bytes.size(); ++i)
                bytes[i] = char(0xA5 ^ (i * 7));
            return bytes;
        };
        // The present database, whose schema has an index of a table that is not there.
        const auto misnamed = [](QByteArray bytes) {
            // The two names are equally long, so nothing in the file shifts and the pages stay
            // readable; what breaks is the schema when SQLite parses it. If the text were not
            // found, the bytes would come back unchanged and the ASSERT_NE in the loop below would
            // stop the test.
            return bytes.replace("on Categories ([active]", "on Categoriez ([active]");
        };
        // Each entry turns the bytes of a sound database into damaged ones and names the reason
        // the box must give. The reason is compared as the whole text between the brackets of the
        // message, not as a part of it.
        const struct
        {
            const char* what;
            std::function<QByteArray(QByteArray)> damage;
            QString reason;
        } damaged[] = {
            {"random bytes", [](QByteArray) { return QByteArray(4096, 'k'); }, QStringLiteral("file is not a database")},
            {"a database whose pages were overwritten", overwritten, QStringLiteral("database disk image is malformed")},
            {"an index of a table that is not there", misnamed, QStringLiteral("malformed database schema")},
        };
        for (const auto& d : damaged) {
            SCOPED_TRACE(d.what);
            // Opening and closing once leaves a complete database on disk with no connection on
            // it, which is the state the damage functions start from. From the second round on it
            // is the replacement made in the round before.
            KyContentDBRunner::open();
            KyContentDBRunner::close();
            const QByteArray present = KyTestHome::readFile(f.file);
            const QByteArray bytes = d.damage(present);
            ASSERT_NE(bytes, present);
            ASSERT_TRUE(KyTestHome::writeFile(f.file, bytes));
            KyMessageService::clearRequests();
            KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
            settings->pushPath(QStringLiteral("ContentManager"));
            // The flag is set to false beforehand so that the true expected below can come from
            // nothing but the replacement, which begins a first run again.
            settings->setBoolValue(QStringLiteral("FirstRun"), false);
            settings->popPath();
            EXPECT_TRUE(KyContentDBRunner::isFirstRun());
            EXPECT_EQ(f.sql(QStringLiteral("SELECT [index] || ':' || name FROM Categories ORDER BY [index];")),
                      QStringLiteral("0:Unassigned 1:Root 7:Lights"));
            EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("0"));
            // The copy of the round before is still there in the second and third rounds, so
            // comparing the bytes also shows that a newer damaged file replaces an older one of
            // the same name.
            EXPECT_EQ(KyTestHome::readFile(f.file + QStringLiteral(".damaged")), bytes);
            const QList<KyMessageService::Request> boxes = KyMessageService::requests();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.at(0).icon, KyMessageService::Warning);
            EXPECT_EQ(boxes.at(0).caption, QStringLiteral("Content Database"));
            EXPECT_EQ(boxes.at(0).text, QStringLiteral("The content database %1 cannot be read (%2). A new, empty "
                                                       "database takes its place; the damaged file is kept as %1.damaged.")
                                            .arg(f.file, d.reason));
            KyContentDBRunner::close();
        }
        // The last copy is cleared away so that the check at the end of the test, which expects no
        // such file, speaks about the locked database alone.
        QFile::remove(f.file + QStringLiteral(".damaged"));

        // A database that another program holds fails the check for another reason: it stays as it
        // is, and nothing is asked.
        const QByteArray whole = KyTestHome::readFile(f.file);
        // The helper takes an exclusive lock and prints a word once it has it, so waiting for its
        // output is waiting for the lock. It then blocks on its input. Closing the write channel
        // ends that read, the program exits and the lock goes with it, which is needed before the
        // bytes are compared again.
        QProcess holder;
        holder.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral("import sqlite3, sys\n"
                                                           "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                                           "c.execute('BEGIN EXCLUSIVE')\n"
                                                           "print('held', flush=True)\nsys.stdin.read()\n"),
                      f.file});
        ASSERT_TRUE(holder.waitForReadyRead(30000));
        KyMessageService::clearRequests();
        KyCategoriesTableStruct category;
        // Any read will do here, as it makes the runner open the file and run its check against
        // the lock. Index 0 exists in this database, so the false result comes from the lock and
        // not from a missing category.
        EXPECT_FALSE(KyContentDBRunner::getCategory(0, category));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        KyContentDBRunner::close();
        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(30000));
        EXPECT_EQ(KyTestHome::readFile(f.file), whole);
        EXPECT_FALSE(QFile::exists(f.file + QStringLiteral(".damaged")));
    });
}

TEST(KyContentRunner, CategoryReads)
{
    kyRunRunner([](KyRunnerFile& f) {
        // The root is stored as its own parent. Reads treat it apart: it is not handed out as a
        // record, its parent is reported as -1, and neither answer comes with a warning.
        f.category(1, 1, "Root");
        f.category(10, 1, "Top");
        f.category(11, 10, "Below top");
        f.category(20, 0, "Below unassigned");
        f.category(21, 20, "Deeper");
        QSignalSpy warnings(kyApp, &KyApp::warningMsg);
        KyCategoriesTableStruct category;
        EXPECT_FALSE(KyContentDBRunner::getCategory(1, category));
        EXPECT_EQ(KyContentDBRunner::getParentIndex(1), -1);
        EXPECT_TRUE(warnings.isEmpty());
        ASSERT_TRUE(KyContentDBRunner::getCategory(11, category));
        EXPECT_EQ(category.name, QStringLiteral("Below top"));
        EXPECT_EQ(category.parentIndex, 10);

        // Paths below the root leave the root out, while those below 0 begin with 0: index 11
        // gives 10, 11 but index 21 gives 0, 20, 21. No store list is written in this test, so 0
        // has no row of its own and the walk must still end there. An index without a row, 99,
        // yields itself as its path.
        const struct
        {
            int index;
            int root;
            QList<int> path;
        } cases[] = {
            {0, 0, {0}}, {1, 1, {}}, {10, 1, {10}}, {11, 1, {10, 11}}, {20, 0, {0, 20}}, {21, 0, {0, 20, 21}},
            {99, -1, {99}},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.index);
            // The root is not asked for 99, so the -1 in that entry is a filler that nothing
            // compares.
            if (k.index != 99)
                EXPECT_EQ(KyContentDBRunner::getRootIndex(k.index), k.root);
            // The list starts with a foreign value to show that the call empties it first. For the
            // root the result must be an empty list, which a call that merely appended could not
            // give.
            QList<int> path{42};
            KyContentDBRunner::getCategoryPath(k.index, path);
            EXPECT_EQ(path, k.path);
        }

        QList<KyCategoriesTableStruct> children;
        KyContentDBRunner::getCategories(0, children);
        ASSERT_EQ(children.size(), 1);
        EXPECT_EQ(children.first().index, 20);
    });
}

TEST(KyContentRunner, ARowThatReadsBackWithAnotherParentOrIndexStopsTheReadWithAWarning)
{
    // SQLite only returns rows whose stored parent or index equals the one asked for; a row reads
    // back with another one when the file's Categories table, written elsewhere, holds the same
    // columns in another order: the reader then finds the column by name where the statement's
    // layout expects a text, and reads no number there.
    const char* const mismatch = "Error in SQL Statement: parent category index does not match given value";
    // The two plain cases prove that the same rows read well in the normal column order, so the
    // other two differ by the order alone. Category 10 has two children, yet one warning is
    // expected for it: the read gives up at the first mismatch and does not go on to the second
    // row.
    const struct
    {
        const char* what;
        const char* columns;
        bool byIndex;
        int asked;
        QStringList read;
        int warnings;
    } cases[] = {
        {"the own layout, by parent", "[index], active, deleted, icon, name, parentIndex, storeName", false, 10,
         {"11:10:A", "12:10:B"}, 0},
        {"the own layout, by index", "[index], active, deleted, icon, name, parentIndex, storeName", true, 12,
         {"12:10:B"}, 0},
        {"the parent where a text is read", "[index], active, deleted, icon, name, storeName, parentIndex", false, 10,
         {}, 1},
        {"the index where a text is read", "name, active, deleted, icon, [index], parentIndex, storeName", true, 12,
         {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kyRunRunner([&](KyRunnerFile& f) {
            f.category(1, 1, "Root");
            f.category(10, 1, "Top");
            f.category(11, 10, "A");
            f.category(12, 10, "B");
            // The table is rebuilt by another program, so the runner must let go of the file
            // first. Its next read then opens the database afresh and meets the new column order.
            KyContentDBRunner::close();
            const QString columns = QString::fromLatin1(c.columns);
            // The column list is used for the new table, for the insert and for the select, so
            // each value stays under its own name and just the order changes. Renaming the old
            // table first frees the name "Categories" for the new one.
            f.sql(QStringLiteral("ALTER TABLE Categories RENAME TO Written; CREATE TABLE Categories(%1); "
                                 "INSERT INTO Categories (%1) SELECT %1 FROM Written; DROP TABLE Written;")
                      .arg(columns));
            // Shows that both children survived the rebuilding. Without this an empty result below
            // could also mean that the rows were lost on the way.
            ASSERT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Categories WHERE parentIndex = 10;")), QStringLiteral("2"));

            QSignalSpy warnings(kyApp, &KyApp::warningMsg);
            QStringList read;
            if (c.byIndex) {
                KyCategoriesTableStruct category;
                category.name = QStringLiteral("before");
                if (KyContentDBRunner::getCategory(c.asked, category))
                    read << QStringLiteral("%1:%2:%3").arg(category.index).arg(category.parentIndex).arg(category.name);
                else
                    EXPECT_EQ(category.name, QStringLiteral("before")) << "a failed read leaves the record as it was";
            } else {
                QList<KyCategoriesTableStruct> children;
                KyContentDBRunner::getCategories(c.asked, children);
                for (const KyCategoriesTableStruct& child : children)
                    read << QStringLiteral("%1:%2:%3").arg(child.index).arg(child.parentIndex).arg(child.name);
            }
            EXPECT_EQ(read, c.read);
            EXPECT_EQ(kyWarnings(warnings).count(QString::fromLatin1(mismatch)), c.warnings)
                << "the read stops at the first row: " << kyWarnings(warnings).join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(kyWarnings(warnings).size(), c.warnings) << "no other warning";
        });
    }
}

TEST(KyContentRunner, EmptyCategoriesArePrunedBottomUp)
{
    // Below 10 stand a chain without files, 11 to 12 to 13, and category 14, which holds a file
    // and has one inactive and one deleted child.
    kyRunRunner([](KyRunnerFile& f) {
        f.category(1, 1, "Root");
        f.category(10, 1, "Top");
        f.category(11, 10, "A");
        f.category(12, 11, "B");
        f.category(13, 12, "C");
        f.category(14, 10, "Kept");
        f.category(15, 14, "Inactive", 0, 0);
        f.category(16, 14, "Deleted", 1, 1);
        const int id = f.content("chair.pp2");
        f.link(14, id);
        EXPECT_FALSE(KyContentDBRunner::isCategoryEmpty(10));
        EXPECT_FALSE(KyContentDBRunner::isCategoryEmpty(14));
        KyContentDBRunner::removeItemFromCategory(14, id);
        // With its one link gone, 14 counts as empty although the rows 15 and 16 still name it as
        // parent, so inactive and deleted children do not keep a category alive.
        EXPECT_TRUE(KyContentDBRunner::isCategoryEmpty(14));
        // The link is put back so that 14 has a reason to survive the pruning. In the chain, 13
        // has nothing below it and goes first, which empties 12 and then 11. Index 16 is in the
        // result because it was deleted from the start; 15 is not marked, and 10 itself remains.
        f.link(14, id);
        KyContentDBRunner::pruneEmptySubCategories(10);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT [index] FROM Categories WHERE deleted = 1 ORDER BY [index];")),
                  QStringLiteral("11 12 13 16"));
    });
}

TEST(KyContentRunner, FileReads)
{
    kyRunRunner([](KyRunnerFile& f) {
        f.category(1, 1, "Root");
        f.category(10, 1, "Top");
        const int chair = f.content("chair.pp2");
        const int table = f.content("table.pp2");
        const int lamp = f.content("lamp.lt2");
        // Adding the file linked it to category 1. With that link removed, the lamp belongs to no
        // category, and asking for the content of 0 returns it: files without a link are found
        // there with no link to 0 stored.
        KyContentDBRunner::removeItemFromCategory(1, lamp);
        f.link(10, chair);
        QList<KyContentTableStruct> rows;
        KyContentDBRunner::getContent(0, rows);
        EXPECT_EQ(kyNames(rows), QStringList{QStringLiteral("lamp.lt2")});
        // The list is not cleared between the two calls, so the lamp from the first stays in
        // front. Callers that want one category alone have to empty the list themselves, as the
        // test does before the search.
        KyContentDBRunner::getContent(10, rows);
        EXPECT_EQ(kyNames(rows), (QStringList{QStringLiteral("lamp.lt2"), QStringLiteral("chair.pp2")}));
        rows.clear();
        KyContentDBRunner::searchContent(QStringLiteral("CHAIR"), rows);
        ASSERT_EQ(kyNames(rows), QStringList{QStringLiteral("chair.pp2")});
        EXPECT_EQ(rows.first().path, QStringLiteral("/lib/"));
        EXPECT_EQ(rows.first().creationTimestamp, QStringLiteral("20240131:235959"));
        // The same rule of appending holds for the indices: the 7 stays and the categories 1 and
        // 10 follow it.
        QList<int> indices{7};
        KyContentDBRunner::getItemCategoryIndices(chair, indices);
        EXPECT_EQ(indices, (QList<int>{7, 1, 10}));
        // The three answers cover a link without the mark, a link with it, and no link at all,
        // which counts as not new.
        EXPECT_FALSE(KyContentDBRunner::isItemNew(1, table));
        EXPECT_TRUE(KyContentDBRunner::isItemNew(10, chair));
        EXPECT_FALSE(KyContentDBRunner::isItemNew(10, table));
    });
}

TEST(KyContentRunner, MarkingACategoryTreeViewedSkipsSubtreesWithoutNewContent)
{
    kyRunRunner([](KyRunnerFile& f) {
        f.category(1, 1, "Root");
        f.category(10, 1, "Top");
        f.category(11, 10, "New");
        f.category(12, 10, "Seen");
        f.category(13, 12, "New below seen");
        f.category(20, 1, "Other");
        const int a = f.content("a.pp2");
        f.link(11, a);
        f.link(13, a);
        f.link(20, a);
        // Category 12 has no file of its own, but 13 below it has a new one, so the walk must not
        // stop at 12; 13 ends as 0 like 11. Category 20 lies outside the tree and keeps its 1. The
        // 0 of category 1 was there before, from adding the file.
        KyContentDBRunner::markCategoryTreeViewed(10);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT categoryIndex || ':' || new FROM CategoriesContent ORDER BY categoryIndex;")),
                  QStringLiteral("1:0 11:0 13:0 20:1"));
    });
}

TEST(KyContentRunner, LinkChangesAndMovingAFile)
{
    kyRunRunner([](KyRunnerFile& f) {
        f.category(1, 1, "Root");
        f.category(10, 1, "Top");
        f.category(11, 1, "Other");
        // Two files share a name and differ in their folder, so the move at the end can show that
        // a row is found by path and name together.
        const int a = f.content("x.cr2", "/a/b/");
        const int b = f.content("x.cr2", "/a/c/");
        KyContentDBRunner::addItemToCategory(10, a);
        KyContentDBRunner::addItemToCategory(10, a);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM CategoriesContent WHERE categoryIndex = 10;")),
                  QStringLiteral("1"));
        KyContentDBRunner::copyItemToCategory(11, a);
        KyContentDBRunner::copyItemToCategory(11, a);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM CategoriesContent WHERE categoryIndex = 11;")),
                  QStringLiteral("1"));
        // Category 99 has no row and must receive no links. In the next call the file a is in
        // category 10 already and b is not; afterwards each is there once, so one known file does
        // not hold up the rest of the list.
        KyContentDBRunner::addItemsToCategory(99, {a, b});
        KyContentDBRunner::addItemsToCategory(10, {a, b});
        EXPECT_EQ(f.sql(QStringLiteral("SELECT contentIndex FROM CategoriesContent WHERE categoryIndex = 10 ORDER BY contentIndex;")),
                  QStringLiteral("%1 %2").arg(a).arg(b));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM CategoriesContent WHERE categoryIndex = 99;")),
                  QStringLiteral("0"));
        KyContentDBRunner::removeItemsFromCategory(10, {a, b});
        // A move onto a link the file already has clashes in the table and changes nothing.
        KyContentDBRunner::moveItemToCategory(11, 1, a);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT categoryIndex || ':' || contentIndex FROM CategoriesContent ORDER BY categoryIndex, contentIndex;")),
                  QStringLiteral("1:%1 1:%2 11:%1").arg(a).arg(b));
        KyContentDBRunner::moveItemToCategory(11, 10, a);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT categoryIndex || ':' || contentIndex FROM CategoriesContent ORDER BY categoryIndex, contentIndex;")),
                  QStringLiteral("1:%1 1:%2 10:%1").arg(a).arg(b));

        // Full paths go in and are split into folder and name for the table. The row keeps its id,
        // so the links of the file stay valid, and the file of the same name in the other folder
        // is left alone.
        KyContentDBRunner::moveContentFile(QStringLiteral("/a/b/x.cr2"), QStringLiteral("/c/x.cr2"));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT id || ':' || path || filename FROM Content ORDER BY id;")),
                  QStringLiteral("%1:/c/x.cr2 %2:/a/c/x.cr2").arg(a).arg(b));
    });
}

namespace {

// A target and a source that share a file and hold children of the same name two levels down,
// beside a child of their own, an inactive one and a deleted one.
struct KyMergeTree
{
    explicit KyMergeTree(KyRunnerFile& f)
    {
        f.category(1, 1, "Root");
        f.category(10, 1, "Target");
        f.category(11, 10, "Chairs");
        f.category(12, 11, "Wood");
        f.category(20, 1, "Source");
        f.category(21, 20, "Chairs");
        f.category(22, 21, "Wood");
        f.category(23, 21, "Metal");
        f.category(24, 20, "Lamps");
        f.category(25, 20, "Hidden", 0, 0);
        f.category(26, 20, "Gone", 1, 1);
        // The files are taken out of category 1 again, so the links listed after a merge are those
        // of the tree and nothing else. The ids are kept in the order a to e, and the tests refer
        // to them by position.
        for (const char* name : {"a.pp2", "b.pp2", "c.pp2", "d.pp2", "e.lt2"}) {
            files << f.content(name);
            KyContentDBRunner::removeItemFromCategory(1, files.last());
        }
        // The shared files carry different marks on the two sides: the first is seen in the target
        // and new in the source, the third the other way round. That way the result shows whose
        // mark won.
        f.link(10, files[0], 0);
        f.link(20, files[0], 1);
        f.link(20, files[1]);
        f.link(11, files[2]);
        f.link(21, files[2], 0);
        f.link(22, files[3]);
        f.link(24, files[4]);
    }
    QList<int> files;
};

// Both tables as the sqlite3 program lists them.
QString kyCategoryState(KyRunnerFile& f)
{
    // Every column a merge may change is in the text, so comparing two of these strings compares
    // the whole state. A category reads as index, active and deleted, name, parent:
    // "20:10:Source:1" is category 20, active, not deleted, below 1.
    return f.sql(QStringLiteral("SELECT [index] || ':' || active || deleted || ':' || name || ':' || parentIndex FROM "
                                "Categories ORDER BY [index]; SELECT categoryIndex || ':' || contentIndex || ':' || new "
                                "FROM CategoriesContent ORDER BY categoryIndex, contentIndex, new;"));
}

} // namespace

TEST(KyContentRunner, MergingACategoryMovesEveryFileOnceAndMergesChildrenOfTheSameName)
{
    kyRunRunner([](KyRunnerFile& f) {
        const KyMergeTree tree(f);
        const QList<int>& id = tree.files;
        // Source first, then target. Categories 21 and 22 find partners of the same name in 11 and
        // 12, give up their links and are marked deleted where they stand. Metal, Lamps and the
        // inactive 25 have no partner and get a new parent, 11 or 10. Category 26 was deleted
        // before and stays below the source.
        KyContentDBRunner::mergeCategory(20, 10);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT [index] || ':' || active || deleted || ':' || parentIndex FROM "
                                       "Categories WHERE [index] >= 10 ORDER BY [index];")),
                  QStringLiteral("10:10:1 11:10:10 12:10:11 20:11:1 21:11:20 22:11:21 23:10:11 24:10:10 25:00:10 "
                                 "26:11:20"));
        // The target keeps its own mark of the shared file; the moved links keep theirs.
        EXPECT_EQ(f.sql(QStringLiteral("SELECT categoryIndex || ':' || contentIndex || ':' || new FROM CategoriesContent "
                                       "ORDER BY categoryIndex, contentIndex;")),
                  QStringLiteral("10:%1:0 10:%2:1 11:%3:1 12:%4:1 24:%5:1").arg(id[0]).arg(id[1]).arg(id[2]).arg(id[3]).arg(id[4]));
        QList<KyCategoriesTableStruct> children;
        KyContentDBRunner::getCategories(10, children);
        QStringList names;
        for (const KyCategoriesTableStruct& c : std::as_const(children))
            names << c.name;
        // The children come sorted by name, and the inactive 25 is left out although its parent is
        // now 10. The later calls reuse the same list and expect exact sizes, so this read
        // replaces what the list held, unlike the one for files.
        EXPECT_EQ(names, (QStringList{QStringLiteral("Chairs"), QStringLiteral("Lamps")}));
        KyContentDBRunner::getCategories(11, children);
        ASSERT_EQ(children.size(), 2);
        EXPECT_EQ(children[0].name, QStringLiteral("Metal"));
        EXPECT_EQ(children[1].index, 12);
        // Just the target is left below the root: the source is deleted, and the root, being its
        // own parent, is not listed among its own children.
        KyContentDBRunner::getCategories(1, children);
        ASSERT_EQ(children.size(), 1);
        EXPECT_EQ(children[0].index, 10);
    });
}

TEST(KyContentRunner, AMergeThatCannotBeDoneWholeChangesNothing)
{
    struct Case
    {
        const char* name;
        int source;
        int target;
        const char* setUp;
    };
    const Case cases[] = {
        // The last child move fails after the links and the merged children have gone over.
        {"a step fails inside", 20, 10,
         "CREATE TRIGGER refuse BEFORE UPDATE OF parentIndex ON Categories WHEN NEW.[index] = 25 BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END;"},
        {"into itself", 20, 20, ""},
        {"into its own child", 20, 21, ""},
        {"the root", 1, 10, ""},
        {"a missing source", 99, 10, ""},
        {"a deleted source", 26, 10, ""},
        {"into a missing target", 20, 98, ""},
        {"into a deleted target", 20, 26, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kyRunRunner([&](KyRunnerFile& f) {
            const KyMergeTree tree(f);
            f.sql(QString::fromUtf8(c.setUp));
            // Confirms that the trigger was really stored in the first case and that none exists
            // in the others, so the refusals there come from the choice of source and target.
            EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger';")),
                      QString::number(*c.setUp ? 1 : 0));
            const QString before = kyCategoryState(f);
            // Two failed queries would both give empty text and compare as equal, so the state is
            // first shown to contain the source category.
            ASSERT_TRUE(before.contains(QStringLiteral("20:10:Source:1")));
            KyContentDBRunner::mergeCategory(c.source, c.target);
            EXPECT_EQ(kyCategoryState(f), before);
            // The connection is left usable, outside any transaction.
            EXPECT_GT(KyContentDBRunner::addCategory(QStringLiteral("After"), 1), 0);
        });
    }
}

TEST(KyContentRunner, AChildMergedIntoItsParentGivesUpItsPlaceToItsOwnChildOfTheSameName)
{
    // The category merged away and its own child share a name. When 12 moves up to 10 it meets 11
    // there, which is just being given up, and must not be merged into it: 12 survives below 10
    // and 11 is marked deleted. The file's new mark goes from 11 to 10, and 12 keeps its 0.
    kyRunRunner([](KyRunnerFile& f) {
        f.category(1, 1, "Root");
        f.category(10, 1, "Props");
        f.category(11, 10, "Chairs");
        f.category(12, 11, "Chairs");
        const int a = f.content("a.pp2");
        f.link(11, a);
        f.link(12, a, 0);
        KyContentDBRunner::mergeCategory(11, 10);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT [index] || ':' || deleted || ':' || parentIndex FROM Categories WHERE "
                                       "[index] >= 10 ORDER BY [index];")),
                  QStringLiteral("10:0:1 11:1:10 12:0:10"));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT categoryIndex || ':' || new FROM CategoriesContent WHERE contentIndex = "
                                       "%1 ORDER BY categoryIndex;").arg(a)),
                  QStringLiteral("1:0 10:1 12:0"));
    });
}

namespace {

// A content folder of the test's home mapped as the only content directory, with files.
QString kyMapContent(std::initializer_list<const char*> files)
{
    // The folder lies beside the resources folder, not inside it, and is not covered by the
    // cleaning of KyRunnerFile, so each test that calls this removes it itself. Checks here use
    // EXPECT because an ASSERT cannot leave a function that returns a value.
    const QString root = kyApp->getResourcesPath() + QStringLiteral("/../scanned/");
    for (const char* file : files) {
        const QString path = root + QString::fromUtf8(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The store list gives "Unassigned", under which the folder categories are made.
    QFile list(kyApp->getResourcesPath() + QStringLiteral("/Categories.txt"));
    EXPECT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("1\tT\tRoot\t1\n");
    list.close();
    KyContentMgr* content = kyApp->getContentMgr();
    // Whatever folders the program maps by itself are taken out, as their files would be scanned
    // too and upset the exact counts. The list file above has to be written before the runner
    // makes its tables, so call this ahead of the first runner call.
    content->removeAllContentDirectories();
    content->removeAllImportDirectories();
    content->removeAllPoserDirectories();
    content->addContentDirectory(QDir::cleanPath(root));
    // The cleaned path no longer holds the "/../" step, so tests can set it against the paths
    // stored in the table.
    return QDir::cleanPath(root);
}

// "FirstRun" as the settings file holds it.
QString kyFirstRunSetting()
{
    return kyStoredContentSetting("FirstRun");
}

} // namespace

TEST(KyContentRunner, AScanWithoutForceRunsOncePerProcess)
{
    kyRunRunner([](KyRunnerFile& f) {
        const QString root = kyMapContent({"a/one.cr2", "a/two.pz2", "b/three.pp2", "b/skip.txt"});
        EXPECT_TRUE(KyContentDBRunner::isFirstRun());
        int count = 0;
        EXPECT_TRUE(KyContentDBRunner::scanForContent(count, false));
        EXPECT_EQ(count, 3);
        EXPECT_FALSE(KyContentDBRunner::isFirstRun());
        EXPECT_EQ(kyFirstRunSetting(), QStringLiteral("false"));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("3"));
        // A second scan without force is turned away and leaves the count as it was, at 3. The
        // forced one finds the file added since; the count and the table both come to 4, so the
        // three known files were not recorded a second time.
        EXPECT_FALSE(KyContentDBRunner::scanForContent(count, false));
        EXPECT_EQ(count, 3);
        QFile more(root + QStringLiteral("/b/four.cr2"));
        ASSERT_TRUE(more.open(QIODevice::WriteOnly));
        more.close();
        EXPECT_TRUE(KyContentDBRunner::scanForContent(count, true));
        EXPECT_EQ(count, 4);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("4"));
        QDir(root).removeRecursively();
    });
}

TEST(KyContentRunner, ACancelledFirstScanStaysTheFirstRun)
{
    kyRunRunner([](KyRunnerFile& f) {
        const QString root = kyMapContent({"a/one.cr2", "b/two.cr2"});
        EXPECT_TRUE(KyContentDBRunner::isFirstRun());
        int count = 0;
        // Starts at -1 so that the final check can tell a refused inner scan, 0, from a callback
        // that never ran.
        int refusedInside = -1;
        bool cancelled = false;
        // The user cancels the progress while the first folder runs; a second scan from those
        // events is refused.
        QObject context;
        QObject::connect(kyApp, &KyApp::progressUpdate, &context, [&](int) {
            if (cancelled)
                return;
            // Set before anything else happens, because the calls below may themselves cause
            // another progress signal and would then enter the callback again.
            cancelled = true;
            int inner = 0;
            refusedInside = KyContentDBRunner::scanForContent(inner, true) ? 1 : 0;
            // Changes wait too; reads go on.
            EXPECT_EQ(KyContentDBRunner::addCategory(QStringLiteral("During"), 1), -1);
            KyContentDBRunner::addItemToCategory(1, 1);
            KyCategoriesTableStruct unassigned;
            EXPECT_TRUE(KyContentDBRunner::getCategory(0, unassigned));
            emit kyApp->progressCancelled();
        });
        // A cancelled scan still returns true, so the result says that the scan was started and
        // not that it was completed. Whether it finished shows in the first-run flag, which stays
        // true here, and in the table, which holds no rows.
        EXPECT_TRUE(KyContentDBRunner::scanForContent(count, true));
        EXPECT_EQ(refusedInside, 0);
        EXPECT_TRUE(KyContentDBRunner::isFirstRun());
        EXPECT_EQ(kyFirstRunSetting(), QStringLiteral("true"));
        EXPECT_FALSE(KyContentDBRunner::isScanning());
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("0"));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Categories WHERE name = 'During';")), QStringLiteral("0"));
        EXPECT_GT(KyContentDBRunner::addCategory(QStringLiteral("After"), 1), 0);
        QDir(root).removeRecursively();
    });
}

TEST(KyContentRunner, TheReadOutShowsTheCountsAtTheNextProgressStep)
{
    KyAppTestCore core({}, false, false);
    EXPECT_TRUE(core.run([]() {
        KyScanProgressInfo info;
        auto* scanned = info.findChild<QLabel*>(QStringLiteral("filesScannedLabel"));
        auto* added = info.findChild<QLabel*>(QStringLiteral("filesAddedLabel"));
        ASSERT_TRUE(scanned && added);
        const int height = KyStyle::metric(KyStyle::ButtonHeight, &info);
        EXPECT_EQ(info.height(), 2 * height);
        EXPECT_EQ(scanned->text(), QStringLiteral("Files scanned: 0"));
        // The setters just keep the numbers; the labels are written when the next progress signal
        // arrives. Between the two the old text must still be there.
        info.setFilesScanned(1234);
        info.setFilesAdded(56);
        EXPECT_EQ(scanned->text(), QStringLiteral("Files scanned: 0"));
        emit kyApp->progressUpdate(0);
        EXPECT_EQ(scanned->text(), QStringLiteral("Files scanned: 1234"));
        EXPECT_EQ(added->text(), QStringLiteral("Files added to database: 56"));
        EXPECT_EQ(scanned->geometry().top(), 0);
        EXPECT_EQ(added->geometry().top(), height);
    }));
}

TEST(KyContentRunner, MovingAScannedFileMovesItsRow)
{
    kyRunRunner([](KyRunnerFile& f) {
        const QString root = kyMapContent({"a/x.kav", "b/keep.kav"});
        int count = 0;
        ASSERT_TRUE(KyContentDBRunner::scanForContent(count, true));
        ASSERT_EQ(count, 2);
        // The file is built on the source folder and moved through the target folder, as the
        // program does it, with no direct call to the runner. The row must follow by itself, from
        // "/a/" to "/b/", and the table still holds two rows.
        KyTSharedPointer<KyContentFolder> from(
            new KyContentFolder(root + QStringLiteral("/a"), KyContentFolder::NATIVE_TYPE, nullptr));
        KyTSharedPointer<KyContentFolder> to(
            new KyContentFolder(root + QStringLiteral("/b"), KyContentFolder::NATIVE_TYPE, nullptr));
        KyTSharedPointer<KyContentFile> file(new KyContentFile(QStringLiteral("x.kav"), from, nullptr));
        ASSERT_TRUE(to->moveFile(file));
        EXPECT_EQ(f.sql(QStringLiteral("SELECT path || filename FROM Content ORDER BY filename;")),
                  QStringLiteral("%1/b/keep.kav %1/b/x.kav").arg(root));
        QDir(root).removeRecursively();
    });
}

namespace {

// The stored "do not ask again" choice of the scan question; known false when absent.
bool kyDontShowSetting(bool* known)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("ContentManager"));
    // The fallback is false, the same as a stored false, so the value alone cannot show whether
    // the choice was ever saved. That is what the out parameter tells.
    const bool value = settings->getBoolValue(QStringLiteral("DontShowDoScanDlg"), false, known);
    settings->popPath();
    return value;
}

void kySetDontShowSetting(bool value)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("ContentManager"));
    settings->setBoolValue(QStringLiteral("DontShowDoScanDlg"), value);
    settings->popPath();
}

// How often the scan question was put since the requests were cleared.
int kyScanQuestions()
{
    // Other boxes and messages may be in the list as well, so both the kind and the caption have
    // to match.
    int asked = 0;
    for (const KyMessageService::Request& r : KyMessageService::requests())
        asked += r.kind == KyMessageService::Dialog && r.caption == QStringLiteral("Scan for Content");
    return asked;
}

} // namespace

TEST(KyContentRunner, TheDatabaseSearchAsksThenRunsAForcedScan)
{
    // The stored choice never silences this search; each answer is the one queued.
    struct Case
    {
        const char* name;
        bool stored;
        int answer;
        bool result;
        int rows;
        int changes;
    };
    // The stored choice and the answer are crossed, and the outcome follows the answer alone: Yes
    // gives three rows and one change signal, No gives neither.
    const Case cases[] = {
        {"yes although not to be asked again", true, 1, true, 3, 1},
        {"yes", false, 1, true, 3, 1},
        {"no", false, 0, false, 0, 0},
        {"no although not to be asked again", true, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kyRunRunner([&](KyRunnerFile& f) {
            const QString root = kyMapContent({"a/one.cr2", "a/two.pz2", "b/three.pp2", "b/skip.txt"});
            KyContentMgr* content = kyApp->getContentMgr();
            content->setUseDatabaseSearch(true);
            kySetDontShowSetting(c.stored);
            // A scan already ran in this process: only a forced one scans again.
            int before = 0;
            ASSERT_TRUE(KyContentDBRunner::scanForContent(before, true));
            // The rows of the preparing scan are wiped, links included, so any row found later was
            // written by the search under test. The spy is made after that scan for the same
            // reason.
            f.sql(QStringLiteral("DELETE FROM CategoriesContent; DELETE FROM Content;"));
            ASSERT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("0"));
            QSignalSpy listChanged(content, &KyContentMgr::categoryListChanged);
            KyMessageService::clearRequests();
            KyMessageService::clearAnswers();
            KyMessageService::queueAnswer(c.answer);
            const QJSValue result = KyScript::evaluate(QStringLiteral("doContentSearch()"), content);
            KyMessageService::clearAnswers();
            ASSERT_TRUE(result.isBool());
            EXPECT_EQ(result.toBool(), c.result);
            EXPECT_EQ(kyScanQuestions(), 1);
            EXPECT_EQ(listChanged.count(), c.changes);
            EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QString::number(c.rows));
            bool known = false;
            EXPECT_EQ(kyDontShowSetting(&known), c.stored);
            EXPECT_TRUE(known);
            QDir(root).removeRecursively();
        });
    }
}

TEST(KyContentRunner, TheDatabaseSearchWritesTheBoxStateBack)
{
    kyRunRunner([](KyRunnerFile&) {
        const QString root = kyMapContent({"a/one.cr2"});
        KyContentMgr* content = kyApp->getContentMgr();
        content->setUseDatabaseSearch(true);
        bool known = true;
        kyDontShowSetting(&known);
        // The choice must be absent to begin with; otherwise finding it stored afterwards would
        // prove nothing. It is written even though the answer is No and its value equals the
        // fallback.
        ASSERT_FALSE(known);
        // Nothing queued: the question's default answer on a core without an interface is No.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        EXPECT_FALSE(KyScript::evaluate(QStringLiteral("doContentSearch()"), content).toBool());
        EXPECT_EQ(kyScanQuestions(), 1);
        EXPECT_FALSE(kyDontShowSetting(&known));
        EXPECT_TRUE(known);
        QDir(root).removeRecursively();
    });
}

TEST(KyContentRunner, ImportFoldersAreScannedWithEveryImportersExtensionsToo)
{
    kyRunRunner([](KyRunnerFile& f) {
        KyContentTestImporter::registerOnce();
        const QString root =
            kyMapContent({"content/a.obj", "content/b.cr2", "import/c.OBJ", "import/d.cr2", "import/e.zzq"});
        KyContentMgr* content = kyApp->getContentMgr();
        // The helper mapped the common root as a content folder, which would cover the import
        // folder as well. It is replaced by the two subfolders, so each file is reached under one
        // kind of folder. The same extension then has two outcomes: a.obj is passed over in the
        // content folder, c.OBJ is taken in the import folder.
        content->removeAllContentDirectories();
        content->addContentDirectory(root + QStringLiteral("/content"));
        content->addImportDirectory(root + QStringLiteral("/import"));
        int count = 0;
        ASSERT_TRUE(KyContentDBRunner::scanForContent(count, true));
        // The content folder keeps to the scan's own extensions; each file added counts once,
        // however many folders the scan goes on to.
        EXPECT_EQ(count, 3);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT filename FROM Content ORDER BY filename;")),
                  QStringLiteral("b.cr2 c.OBJ d.cr2"));
        QDir(root).removeRecursively();
    });
}

TEST(KyContentRunner, ChangesAskedForDuringAScanAreRefusedOnTheStatusLineAndReadsGoOn)
{
    kyRunRunner([](KyRunnerFile& f) {
        const QString root = kyMapContent({"a/one.cr2", "b/two.cr2"});
        bool asked = false;
        QObject context;
        QObject::connect(kyApp, &KyApp::progressUpdate, &context, [&](int) {
            if (asked)
                return;
            asked = true;
            int inner = 0;
            // The callback runs in the middle of the scan, on the same connection. If these
            // changes were let through, they would be committed or rolled back along with the
            // scan's rows, so each is refused: a scan with false, an insertion with -1, and the
            // merge without a result.
            EXPECT_FALSE(KyContentDBRunner::scanForContent(inner, true));
            EXPECT_EQ(KyContentDBRunner::addCategory(QStringLiteral("During"), 1), -1);
            EXPECT_EQ(KyContentDBRunner::addContentFile(QStringLiteral("/x/"), QStringLiteral("x.cr2"),
                                                        QStringLiteral("20240131:235959"), 0),
                      -1);
            KyContentDBRunner::mergeCategory(0, 1);
            KyCategoriesTableStruct unassigned;
            EXPECT_TRUE(KyContentDBRunner::getCategory(0, unassigned));
        });
        int count = 0;
        EXPECT_TRUE(KyContentDBRunner::scanForContent(count, true));
        EXPECT_TRUE(asked);
        EXPECT_EQ(count, 2);
        // The scan's own rows were committed, and nothing else came in with them.
        EXPECT_EQ(f.sql(QStringLiteral("SELECT filename FROM Content ORDER BY filename;")), QStringLiteral("one.cr2 two.cr2"));
        // The merge returns nothing, so its refusal is seen here: a merge of category 0 would have
        // left a row marked deleted.
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Categories WHERE name = 'During' OR deleted = 1;")),
                  QStringLiteral("0"));
        // Log lines are held in a buffer, so they are written out before the file is read.
        kyApp->flushLogBuffer();
        const QStringList log = KyAppTest::logLines();
        EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("A content scan is running already")), 0);
        EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("The content database cannot be changed while a content scan is running")), 0);
        QDir(root).removeRecursively();
    });
}

namespace {

// Whether a descriptor of this process is open on the file.
bool kyOpenHere(const QString& file)
{
    // The links in /proc/self/fd name the real path, so the file's path is resolved in the same
    // way first. For a file that does not exist the resolved path is empty, which the test in the
    // loop keeps from matching a descriptor without a target.
    const QString target = QFileInfo(file).canonicalFilePath();
    const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System);
    for (const QFileInfo& fd : fds) {
        if (!target.isEmpty() && fd.symLinkTarget() == target)
            return true;
    }
    return false;
}

} // namespace

TEST(KyContentRunner, TheConnectionIsClosedWhenTheApplicationExits)
{
    QString file;
    {
        KyAppTestCore core({}, false, false);
        EXPECT_TRUE(core.run([&]() {
            // KyRunnerFile is not used here, because its destructor closes the connection and
            // would hide whether the application does so on its own. The folder is therefore made
            // by hand.
            const QString resources = kyApp->getResourcesPath();
            ASSERT_TRUE(QDir().mkpath(resources));
            file = resources + QStringLiteral("/Content");
            EXPECT_TRUE(KyContentDBRunner::isFirstRun());
            EXPECT_TRUE(kyOpenHere(file));
        }));
        // The file has to exist for the next check to mean anything, as kyOpenHere also answers
        // false for a missing file.
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_FALSE(kyOpenHere(file));
    }
    QFile::remove(file);
}

TEST(KyContentRunner, TheScanShowsItsProgressOpenEndedAndCancellableWithTheReadOutBelowTheBar)
{
    // A core with an interface, on an X server of this test's own.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    // Qt picks its platform plugin when the application object is made, so the variable must be
    // set before the core is built. The display is declared ahead of the core and so outlives it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyRunnerFile f;
        const QString root = kyMapContent({"a/one.cr2", "b/two.cr2", "c/three.cr2"});
        ASSERT_NE(kyApp->getInterface(), nullptr);
        auto* dialog = kyApp->getInterface()->findChild<KyProgressDlg*>();
        ASSERT_NE(dialog, nullptr);
        int calls = 0;
        QObject context;
        QObject::connect(kyApp, &KyApp::progressUpdate, &context, [&](int) {
            // The work is done at the first call; later calls are merely counted, so that the test
            // can tell whether the scan went on after the click. An ASSERT that fails in here
            // leaves the callback alone, and the scan then runs on to its end without a cancel.
            if (++calls > 1)
                return;
            // It shows a moment after the start, as for any long operation.
            ASSERT_TRUE(QTest::qWaitFor([&]() { return dialog->isVisible(); }, 10000));
            EXPECT_EQ(dialog->getLabelText(), QStringLiteral("Scanning for content..."));
            EXPECT_EQ(dialog->getTotalSteps(), 0) << "open-ended";
            EXPECT_TRUE(dialog->isCancelEnabled());
            auto* info = qobject_cast<KyScanProgressInfo*>(kyApp->getProgressInfoWidget());
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(info->isVisible());
            auto* bar = dialog->findChild<QProgressBar*>();
            ASSERT_NE(bar, nullptr);
            // Both points are turned into the dialog's coordinates before they are compared, since
            // the two widgets need not share a parent. The top of the read-out must not lie above
            // the lower edge of the bar.
            EXPECT_GE(info->mapTo(dialog, QPoint(0, 0)).y(), bar->mapTo(dialog, QPoint(0, bar->height())).y());
            EXPECT_TRUE(dialog->grab().save(QDir::current().absoluteFilePath(QStringLiteral("scan-progress.png"))));
            QAbstractButton* cancel = nullptr;
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
                if (b->text() == QLatin1String("&Cancel"))
                    cancel = b;
            }
            ASSERT_NE(cancel, nullptr);
            ASSERT_TRUE(cancel->isVisible());
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        int count = 0;
        EXPECT_TRUE(KyContentDBRunner::scanForContent(count, true));
        // The click reached the scan, which stopped at that callback and rolled its folder back.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(f.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("0"));
        EXPECT_TRUE(KyContentDBRunner::isFirstRun());
        QDir(root).removeRecursively();
    }));
}
