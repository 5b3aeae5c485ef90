// The catalogue's file rows and their links to categories, and the operations on a whole table,
// each checked in the file with the sqlite3 program.
#include "kyapptestcore.h"
#include "kycontentdbtest.h"

#include "base/kyapp.h"

#include <QtTest/QSignalSpy>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The reports of a database failure that equal the text: each goes to the status line and out
// as a debug line.
qsizetype kyReports(const QSignalSpy& spy, const QString& text)
{
    qsizetype count = 0;
    // Each entry of the spy is the argument list of one emission. The comparison yields 0 or 1 and
    // is for the whole text, so a report that merely contains the text, such as one behind a
    // DB_ERROR prefix, is not counted.
    for (const QList<QVariant>& arguments : spy)
        count += arguments.at(0).toString() == text;
    return count;
}

// Adds a file through the content table and returns the identifier that AddContent leaves in its
// first argument: a positive number on success, -1 on failure. Description, keywords and metadata
// are passed empty, and the default stamp has the accepted form of eight digits, a colon and six
// digits.
int kyAddFile(KyCatDb& c, const QString& name, const QString& path, QString* error = nullptr,
              const QString& stamp = QStringLiteral("20240131:235959"))
{
    // Neither a real identifier nor the -1 of a failure, so a call that leaves the argument
    // untouched shows up in the caller's comparison.
    int id = -2;
    QString n = name, p = path, s = stamp, empty, text;
    c.db.GetContentTable()->AddContent(id, n, p, s, empty, empty, empty, text);
    // The result text is handed over on success as well, where it reads "Success".
    if (error)
        *error = text;
    return id;
}

// Reads the links from the file as one line, one category:content:new triple per row. The ORDER BY
// fixes the sequence, so a test can compare the whole table with a literal such as "0:1:0 20:1:1",
// whatever the order of the inserts.
QString kyLinks(KyCatDb& c)
{
    return c.sql(QStringLiteral("SELECT categoryIndex || ':' || contentIndex || ':' || new FROM CategoriesContent "
                                "ORDER BY categoryIndex, contentIndex, new;"))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

const QString kyAddPrefix = QStringLiteral("DB_ERROR: Ky_TBL_Content::AddContent( )->");

} // namespace

// Walks the column checks from the filename to the second half of the stamp. Every rejected row
// must give -1 and the message of the first check it breaks, and must leave no trace in the table.
TEST(KyContentTables, AddingAFileChecksItsColumnsInOrder)
{
    struct Case
    {
        const char* name;
        const char* path;
        const char* stamp;
        const char* error; // null: the add succeeds
    };
    // Rows that break several rules pin the order of the checks. The second has a bad name, path
    // and stamp and reports the name; "2024013a:23595x" is wrong in both halves and reports the
    // first. "202401311:23595" has 15 characters and eight leading digits, but its colon is at
    // position 9, so it gets as far as the colon check.
    const Case cases[] = {
        {"a.cr2", "/lib/", "20240131:235959", nullptr},
        {"", "", "x", "The /filename/ field cannot be empty"},
        {"b.cr2", "", "x", "The /path/ field cannot be empty"},
        {"b.cr2", "/lib/", "20240131:23595", "The /creationTimestamp/ field must be exactly 15 characters"},
        {"b.cr2", "/lib/", "2024013a:235959", "The /creationTimestamp/ field must be numeric1"},
        {"b.cr2", "/lib/", "2024013a:23595x", "The /creationTimestamp/ field must be numeric1"},
        {"b.cr2", "/lib/", "20240131 235959", "The /creationTimestamp/ field must have a colon at character position 8"},
        {"b.cr2", "/lib/", "202401311:23595", "The /creationTimestamp/ field must have a colon at character position 8"},
        {"b.cr2", "/lib/", "20240131:23595x", "The /creationTimestamp/ field must be numeric2"},
        {"c.cr2", "/lib/", "20240131:000000", nullptr},
    };
    kyRunCat([&](KyCatDb& c) {
        // Advances on success alone. The eight rejected rows between the two good ones use up no
        // identifier, so the last row must get 2.
        int expectedId = 1;
        for (const Case& k : cases) {
            SCOPED_TRACE(k.stamp);
            QString error;
            const int id = kyAddFile(c, QString::fromUtf8(k.name), QString::fromUtf8(k.path), &error,
                                     QString::fromUtf8(k.stamp));
            if (k.error) {
                EXPECT_EQ(id, -1);
                EXPECT_EQ(error, kyAddPrefix + QString::fromUtf8(k.error));
            } else {
                EXPECT_EQ(id, expectedId++);
                EXPECT_EQ(error, QStringLiteral("Success"));
            }
        }
        // Read back from the file and not through the table class, so a rejected row that had been
        // stored after all would appear here.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT id || ':' || filename || ':' || path || ':' || creationTimestamp FROM "
                                       "Content ORDER BY id;")),
                  QStringLiteral("1:a.cr2:/lib/:20240131:235959\n2:c.cr2:/lib/:20240131:000000"));
    });
}

// A file is identified by name and path together, both compared without regard to case. AddContent
// does not look for the clash in words of its own: the text of SQLite's constraint comes through
// to the caller.
TEST(KyContentTables, AFileStoredTwiceFailsWithSqlitesUniquenessClash)
{
    kyRunCat([](KyCatDb& c) {
        ASSERT_EQ(kyAddFile(c, QStringLiteral("Chair.pp2"), QStringLiteral("/Props/")), 1);
        // Four spellings of the one stored file, from an exact copy to a difference in both
        // columns. Each has to clash, which would not happen if either column were compared by
        // case.
        for (const QString& name : {QStringLiteral("Chair.pp2"), QStringLiteral("CHAIR.PP2")}) {
            for (const QString& path : {QStringLiteral("/Props/"), QStringLiteral("/props/")}) {
                QString error;
                EXPECT_EQ(kyAddFile(c, name, path, &error), -1);
                EXPECT_TRUE(error.contains(QLatin1String("UNIQUE constraint failed"))) << error.toStdString();
                // This is SQLite's extended result code, which tells a uniqueness clash from other
                // broken constraints; the plain SQLITE_CONSTRAINT would not compare equal.
                EXPECT_EQ(c.db.executor->GetLastResultCode(), SQLITE_CONSTRAINT_UNIQUE);
            }
        }
        // The same name in another folder is another file.
        EXPECT_EQ(kyAddFile(c, QStringLiteral("Chair.pp2"), QStringLiteral("/Other/")), 2);
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("2"));
    });
}

// Covers both lookups: by name and path, which also hands back the identifier, and by identifier
// alone. Finding nothing is an ordinary answer here and must not be reported as a database
// failure.
TEST(KyContentTables, LookingFilesUp)
{
    kyRunCat([](KyCatDb& c) {
        Ky_TBL_Content& table = *c.db.GetContentTable();
        ASSERT_EQ(kyAddFile(c, QStringLiteral("chair.pp2"), QStringLiteral("/Props/")), 1);
        int id = -2;
        // Both strings differ in case from the stored row, so the lookup has to follow the same
        // rule as the uniqueness of the rows.
        QString name = QStringLiteral("CHAIR.pp2"), path = QStringLiteral("/props/"), text;
        EXPECT_TRUE(table.DoesThisRecordExist(id, name, path, text));
        EXPECT_EQ(id, 1);
        EXPECT_EQ(text, QStringLiteral("Success"));

        QSignalSpy reports(kyApp, &KyApp::debugMsg);
        name = QStringLiteral("table.pp2");
        // A value that is neither 1 nor -1 shows that the failed lookup itself resets the
        // identifier, so a caller cannot go on with one left from an earlier call.
        id = 7;
        EXPECT_FALSE(table.DoesThisRecordExist(id, name, path, text));
        EXPECT_EQ(id, -1);
        EXPECT_EQ(text, QStringLiteral("No records found"));
        EXPECT_TRUE(table.DoesThisRecordExist(1, text));
        EXPECT_EQ(text, QStringLiteral("Success"));
        EXPECT_FALSE(table.DoesThisRecordExist(2, text));
        EXPECT_EQ(text, QStringLiteral("No records found"));
        EXPECT_EQ(kyReports(reports, QStringLiteral("No records found")), 0);
        // A report is seen by the spy.
        EXPECT_EQ(kyAddFile(c, QString(), path), -1);
        // The spy has been running since before the failed lookups, so a total of 1 also means
        // that they put out no report under any other wording.
        EXPECT_EQ(reports.size(), 1);
    });
}

// Changes file 2 and deletes file 1, each followed by an attempt on an identifier that has no row.
// Such an attempt returns false with "No records found" instead of passing as a change of nothing.
TEST(KyContentTables, DeletingAndChangingAFile)
{
    kyRunCat([](KyCatDb& c) {
        Ky_TBL_Content& table = *c.db.GetContentTable();
        ASSERT_EQ(kyAddFile(c, QStringLiteral("chair.pp2"), QStringLiteral("/Props/")), 1);
        ASSERT_EQ(kyAddFile(c, QStringLiteral("table.pp2"), QStringLiteral("/Props/")), 2);
        // Gives file 1 a link in category 0, to see what its deletion does to the link.
        c.link(0, 1);
        QString text;
        // "yesterday" would be refused by AddContent. AlterContent stores it as it stands, so the
        // stamp format holds for files when they are added and not for later changes.
        QString name = QStringLiteral("stool.pp2"), path = QStringLiteral("/Seats/"), stamp = QStringLiteral("yesterday"),
                description = QStringLiteral("three legs"), keywords = QStringLiteral("wood"), metadata;
        EXPECT_TRUE(table.AlterContent(2, name, path, stamp, description, keywords, metadata, text)) << text.toStdString();
        EXPECT_EQ(c.sql(QStringLiteral("SELECT filename || ':' || path || ':' || creationTimestamp || ':' || description "
                                       "|| ':' || keywords FROM Content WHERE id = 2;")),
                  QStringLiteral("stool.pp2:/Seats/:yesterday:three legs:wood"));
        EXPECT_FALSE(table.AlterContent(3, name, path, stamp, description, keywords, metadata, text));
        EXPECT_EQ(text, QStringLiteral("No records found"));

        EXPECT_TRUE(table.DeleteContent(1, text)) << text.toStdString();
        EXPECT_EQ(text, QStringLiteral("Success"));
        EXPECT_FALSE(table.DeleteContent(1, text));
        EXPECT_EQ(text, QStringLiteral("No records found"));
        EXPECT_EQ(c.sql(QStringLiteral("SELECT id FROM Content;")), QStringLiteral("2"));
        // The deletion touches the Content row alone. The link to file 1 is still there, so a
        // reader of CategoriesContent can meet a contentIndex that has no file.
        EXPECT_EQ(kyLinks(c), QStringLiteral("0:1:1"));
        // Identifiers are never given out again.
        EXPECT_EQ(kyAddFile(c, QStringLiteral("chair.pp2"), QStringLiteral("/Props/")), 3);
    });
}

// With the connection closed, the calls return false or -1 and a text that names the method, and
// none of them may use the missing database pointer.
TEST(KyContentTables, WithoutAConnectionEveryOperationFails)
{
    kyRunCat([](KyCatDb& c) {
        QString text;
        ASSERT_TRUE(c.db.B_CloseDatabaseConnection(text));
        EXPECT_EQ(kyAddFile(c, QStringLiteral("a.cr2"), QStringLiteral("/"), &text), -1);
        EXPECT_EQ(text, kyAddPrefix + QStringLiteral("Database operation attempted with a NULL database pointer"));
        EXPECT_FALSE(c.db.GetContentTable()->DoesThisRecordExist(1, text));
        // The prefix differs with the method, so just the common end of the text is compared.
        EXPECT_TRUE(text.endsWith(QLatin1String("Database operation attempted with a NULL database pointer")));
        EXPECT_FALSE(c.db.GetCategoriesContentTable()->CreateCategoryContentRelationship(c.db, 0, 1, 1, text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_TBL_CategoriesContent::CreateCategoryContentRelationship( )->"
                                       "Database operation attempted with a NULL database pointer"));
        KyRecord none;
        // The operations of the base class have a wording of their own, which names the table
        // between slashes.
        EXPECT_FALSE(c.db.GetContentTable()->B_TruncateThisTable(none, text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_TBL_BaseClass::B_TruncateThisTable( )->Truncate table operation "
                                       "attempted with a NULL database pointer; /Content/"));
        // Opened again so that the body ends with the connection in the state in which it began.
        ASSERT_TRUE(c.db.B_OpenDatabaseConnection(text));
    });
}

// A link needs a living category, an existing file and a pair that is not linked yet. The cases
// share one database and run in order, so each sees the links made before it.
TEST(KyContentTables, LinkingFilesToCategories)
{
    struct Case
    {
        const char* what;
        int category;
        int content;
        const char* error; // null: the link is made
    };
    const QString create = QStringLiteral("DB_ERROR: Ky_TBL_CategoriesContent::CreateCategoryContentRelationship( )->");
    // "the same pair again" fails because the row before it made the link; moving these two apart
    // changes the result. Categories 0 and 1 are accepted although their rows are deleted before
    // the loop.
    const Case cases[] = {
        {"Unassigned", 0, 1, nullptr},
        {"the root", 1, 1, nullptr},
        {"an alive category", 20, 1, nullptr},
        {"the same pair again", 20, 1, "The specified CategoriesContent record already exists"},
        {"a deleted category", 21, 1, "The specified Category record does not exist"},
        {"below a deleted category", 22, 1, "The specified Category record does not exist"},
        {"a missing category", 99, 1, "The specified Category record does not exist"},
        {"a missing file", 20, 9, "The specified Content record does not exist"},
        {"a pair with two rows counts as missing and clashes in the index", 30, 1, "INSERT record failed"},
    };
    kyRunCat([&](KyCatDb& c) {
        Ky_TBL_CategoriesContent& links = *c.db.GetCategoriesContentTable();
        ASSERT_EQ(kyAddFile(c, QStringLiteral("chair.pp2"), QStringLiteral("/Props/")), 1);
        c.add(20, 1, QStringLiteral("Alive"));
        c.add(21, 1, QStringLiteral("Deleted"), 1, 1);
        // Added just like 20 except for its parent, 21. Its refusal therefore comes from the
        // deleted parent, so the check has to look up the chain and not at the category alone.
        c.add(22, 21, QStringLiteral("Below deleted"));
        c.add(30, 1, QStringLiteral("Twice"));
        // The two rows differ in their new mark, and the unique index covers that column too, so
        // the pair 30:1 can be stored twice.
        c.link(30, 1, 0);
        c.link(30, 1, 1);
        QString text;
        // The lookup wants exactly one row. Two rows give the same answer as none, which is why
        // the last case passes the existence check and is stopped by the index.
        EXPECT_FALSE(links.DoesThisRecordExist(30, 1, text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_TBL_CategoriesContent::DoesThisRecordExist( )->A single record "
                                       "with these /categoryIndex/contentId/ fields does not exist"));
        // Drop the categories of the store range: 0 and 1 must not need them.
        ASSERT_TRUE(kySqlite3(c.file, QStringLiteral("DELETE FROM Categories WHERE [index] < 2;")).isEmpty());
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            // The new mark is 1 in every case. For the pair 30:1 that repeats the stored row
            // 30:1:1, so the insert itself fails.
            const bool made = links.CreateCategoryContentRelationship(c.db, k.category, k.content, 1, text);
            EXPECT_EQ(made, k.error == nullptr);
            EXPECT_EQ(text, k.error ? create + QString::fromUtf8(k.error) : QStringLiteral("Success"));
        }
        // Three links made by the loop and the two stored directly; the six refused cases added
        // nothing.
        EXPECT_EQ(kyLinks(c), QStringLiteral("0:1:1 1:1:1 20:1:1 30:1:0 30:1:1"));
        EXPECT_TRUE(links.DoesThisRecordExist(20, 1, text));
        // Checked after the failures as well as the successes: a path that returned early without
        // giving back its lock would leave the count above 0.
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
    });
}

// Moves and removes links, and checks after the steps which rows the file holds. A refused move
// must leave both the old pair and the other links as they were.
TEST(KyContentTables, UnlinkingAndMovingLinks)
{
    kyRunCat([](KyCatDb& c) {
        Ky_TBL_CategoriesContent& links = *c.db.GetCategoriesContentTable();
        ASSERT_EQ(kyAddFile(c, QStringLiteral("chair.pp2"), QStringLiteral("/Props/")), 1);
        c.add(20, 1, QStringLiteral("Alive"));
        c.add(21, 1, QStringLiteral("Deleted"), 1, 1);
        c.add(23, 1, QStringLiteral("Other"));
        c.link(20, 1);
        c.link(0, 1, 0);
        QString text;
        QSignalSpy reports(kyApp, &KyApp::debugMsg);
        EXPECT_FALSE(links.DeleteCategoryContentRelationship(c.db, 23, 1, text));
        EXPECT_EQ(text, QStringLiteral("No records found"));
        // Unlinking a pair that does not exist is reported once, unlike a lookup in the content
        // table that finds nothing.
        EXPECT_EQ(kyReports(reports, QStringLiteral("No records found")), 1);

        // The old pair exists and the target is a deleted category. The target is refused before
        // any row changes, as the unchanged links below show.
        EXPECT_FALSE(links.AlterCategoryContentRelationship(c.db, 20, 1, 21, text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_TBL_CategoriesContent::AlterCategoryContentRelationship( )->The "
                                       "specified new Category record does not exist"));
        EXPECT_EQ(kyLinks(c), QStringLiteral("0:1:0 20:1:1"));
        // The reverse case: the target 20 is alive, but file 1 has no link in 23 to move.
        EXPECT_FALSE(links.AlterCategoryContentRelationship(c.db, 23, 1, 20, text));
        EXPECT_EQ(text, QStringLiteral("No records found"));

        // The row is changed in place, so it keeps its new mark: 20:1:1 becomes 23:1:1.
        EXPECT_TRUE(links.AlterCategoryContentRelationship(c.db, 20, 1, 23, text)) << text.toStdString();
        EXPECT_EQ(kyLinks(c), QStringLiteral("0:1:0 23:1:1"));
        // A move onto a pair the file already has, with the same new mark, clashes in the index.
        c.link(20, 1, 1);
        EXPECT_FALSE(links.AlterCategoryContentRelationship(c.db, 20, 1, 23, text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_TBL_CategoriesContent::AlterCategoryContentRelationship( )->UPDATE "
                                       "record failed"));

        EXPECT_TRUE(links.DeleteCategoryContentRelationship(c.db, 23, 1, text)) << text.toStdString();
        // This link carries the new mark 0 and the one before it carried 1. The mark is no part of
        // the call, so unlinking works for either.
        EXPECT_TRUE(links.DeleteCategoryContentRelationship(c.db, 0, 1, text)) << text.toStdString();
        EXPECT_EQ(kyLinks(c), QStringLiteral("20:1:1"));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
    });
}

// Runs the operations inherited from the table base class: reading all rows, emptying a table, and
// dropping and making it again. The last part forces the remaking to fail and follows what that
// does to the connection and to the old table.
TEST(KyContentTables, WholeTableOperations)
{
    kyRunCat([](KyCatDb& c) {
        ASSERT_EQ(kyAddFile(c, QStringLiteral("table.pp2"), QStringLiteral("/Props/")), 1);
        ASSERT_EQ(kyAddFile(c, QStringLiteral("chair.pp2"), QStringLiteral("/Props/")), 2);
        c.link(0, 2);
        c.link(0, 1);
        QString text;
        KyRecord none;
        // Starts with one stray record, so a size of 2 after the read shows that the list was
        // replaced and not added to.
        QList<KyRecord> rows{KyRecord()};
        int count = -2;
        EXPECT_TRUE(c.db.GetContentTable()->B_SELECT_StarAllRowsFromThisTable(&rows, none, count, text));
        ASSERT_EQ(count, 2);
        ASSERT_EQ(rows.size(), 2);
        // The file added second comes first, so the rows do not come back in the order of their
        // identifiers. Fields count from 0 and the filename is field 1.
        EXPECT_EQ(rows.at(0).GetFieldValueStringAt(1), QStringLiteral("chair.pp2"));
        KyRecordset set;
        // The links were stored for file 2 and then file 1, and are read with file 1 first.
        EXPECT_TRUE(c.db.GetCategoriesContentTable()->B_SELECT_StarAllRowsFromThisTable(set, none, text));
        EXPECT_EQ(set.i(0, 1), 1);
        EXPECT_EQ(set.i(1, 1), 2);
        KyRecord qualifiers;
        ASSERT_TRUE(c.table().PopulateFullyQualifiedSQLParameters(qualifiers, true, true, true, true, true, true, true,
                                                                 text));
        // The root never comes out of the category reads.
        EXPECT_TRUE(c.db.GetCategoriesTable()->B_SELECT_StarAllRowsFromThisTable(&rows, qualifiers, count, text));
        // The table holds two categories, as the count from the file further down shows, but the
        // read hands out one.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(c.db.GetCategoriesTable()->B_GetTableName(), QStringLiteral("Categories"));

        EXPECT_TRUE(c.db.GetCategoriesContentTable()->B_TruncateThisTable(none, text)) << text.toStdString();
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM CategoriesContent;")), QStringLiteral("0"));
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("2"));
        EXPECT_TRUE(c.db.GetContentTable()->B_DestroyAndRecreateThisTable(text)) << text.toStdString();
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM Content;")), QStringLiteral("0"));
        // Neither emptying the links nor remaking Content reaches into the other tables.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM Categories;")), QStringLiteral("2"));

        // A schema that cannot be made leaves the connection closed until it is opened again.
        ASSERT_TRUE(kySqlite3(c.file, QStringLiteral("DROP INDEX CategoriesContent_categoryIndexAndContentIndexAndNew;"
                                                  "CREATE TABLE CategoriesContent_categoryIndexAndContentIndexAndNew(x);"))
                        .isEmpty());
        // SQLite keeps tables and indexes in one namespace. With the name of the index taken by a
        // table, the index cannot be created, and the whole remaking fails.
        EXPECT_FALSE(c.db.GetCategoriesContentTable()->B_DestroyAndRecreateThisTable(text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_TBL_BaseClass::DestroyAndRecreateThisTable( )->SQLite error on "
                                       "/DESTROY AND RECREATE TABLE/ CategoriesContent/"));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
        // The failure closed the connection, so a call on another table fails too, with the text
        // for a missing database pointer.
        EXPECT_EQ(kyAddFile(c, QStringLiteral("a.cr2"), QStringLiteral("/"), &text), -1);
        EXPECT_EQ(text, kyAddPrefix + QStringLiteral("Database operation attempted with a NULL database pointer"));
        EXPECT_FALSE(c.db.GetCategoriesContentTable()->B_SELECT_StarAllRowsFromThisTable(set, none, text));
        ASSERT_TRUE(c.db.B_OpenDatabaseConnection(text));
        // The rollback kept the links table as it was.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'CategoriesContent';")),
                  QStringLiteral("1"));
        // Identifiers 1 and 2 were given out before Content was remade. The new table starts its
        // numbering again, so this file gets 1.
        EXPECT_EQ(kyAddFile(c, QStringLiteral("a.cr2"), QStringLiteral("/")), 1);
    });
}
