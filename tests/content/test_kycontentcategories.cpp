// The category tree of the content database: adding in the index ranges, renaming, moving,
// deleting with descendants, the alive check, new content and the store category import, each
// checked in the file with the sqlite3 program.
#include "kyapptestcore.h"
#include "kycontentdbtest.h"

#include "base/kyapp.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <chrono>

#include <gtest/gtest.h>

// Later indices follow the highest one in the range, so neither a gap nor a deleted row is filled
// again. The two ranges count separately: pane categories start at 10000 and user categories at
// 100000.
TEST(KyContentCategories, IndicesComeFromTheirRangeAndAreNeverReused)
{
    kyRunCat([](KyCatDb& c) {
        // The start value is neither a valid index nor the -1 of a failed add, so a call that left
        // the argument alone would show.
        int pane = -2;
        QString name = QStringLiteral("Runtime"), error;
        ASSERT_TRUE(c.table().AddKSContentPaneCategory(pane, true, false, 0, name, 0, error)) << error.toStdString();
        EXPECT_EQ(pane, 10000);
        EXPECT_EQ(error, QStringLiteral("Success"));
        EXPECT_EQ(c.addUser(QStringLiteral("Mine"), 1), 100000);
        EXPECT_EQ(c.addUser(QStringLiteral("Also mine"), 1), 100001);
        // The deletion only flags the row. Index 100001 stays in the table and still counts as
        // used, which is why the next add gets 100002 and not 100001.
        ASSERT_TRUE(c.table().LogicallyDeleteCategory(100001, error)) << error.toStdString();
        EXPECT_EQ(c.addUser(QStringLiteral("Third"), 1), 100002);
        // The name is the same as before, but the parent is 1 instead of 0, so the two are not
        // siblings and do not clash. The user categories added in between do not move this range,
        // which goes on from 10000 to 10001.
        ASSERT_TRUE(c.table().AddKSContentPaneCategory(pane, true, false, 0, name, 1, error)) << error.toStdString();
        EXPECT_EQ(pane, 10001);
        // A full range gives no index past its end.
        c.add(199999, 1, QStringLiteral("Last"));
        // Indices 100003 to 199998 are still free, but the search looks only past the highest one.
        // 199999 + 1 lies outside the range, so the add fails and answers -1.
        EXPECT_EQ(c.addUser(QStringLiteral("Beyond"), 1, &error), -1);
        EXPECT_EQ(error, QStringLiteral("DB_ERROR: Ky_TBL_Categories::CreateNewCategoryIndex( )->The category index range is exhausted"));
    });
}

// A name is taken only while a row that is not deleted carries exactly that text under the same
// parent. The comparison heeds case and trailing blanks.
TEST(KyContentCategories, OnlyAnAliveSiblingOfTheSameNameClashes)
{
    kyRunCat([](KyCatDb& c) {
        c.add(10, 1, QStringLiteral("Props"));
        // The last two arguments are the active and the deleted flag. This row is active but
        // deleted, so its name is free again under parent 1.
        c.add(11, 1, QStringLiteral("Gone"), 1, 1);
        c.add(12, 1, QStringLiteral("Figures"));
        const QString clash = QStringLiteral("DB_ERROR: Ky_TBL_Categories::MakeCertainThatTheCategoryNameDoesNotAlreadyExistAsAChildOfThisParent( )->"
                                             "The specified category name with the specified parent already exists");
        struct Case
        {
            const char* name;
            int parent;
            bool added;
        };
        // The cases share one database, so each successful add stays for those after it. No name
        // and parent pair occurs twice, which keeps the cases independent of their order. "Props"
        // is refused under 1 because of row 10, yet accepted under 12, where it has no sibling.
        const Case cases[] = {
            {"Props", 1, false}, {"Gone", 1, true}, {"Props", 12, true}, {"props", 1, true}, {"Props ", 1, true},
        };
        for (const Case& k : cases) {
            QString error;
            const int index = c.addUser(QString::fromUtf8(k.name), k.parent, &error);
            EXPECT_EQ(index != -1, k.added) << k.name << " under " << k.parent << ": " << error.toStdString();
            if (!k.added)
                EXPECT_EQ(error, clash);
        }
    });
}

// Bad arguments are refused with a text of their own and nothing is stored. The name limit is
// inclusive: 255 characters pass and 256 do not.
TEST(KyContentCategories, ArgumentsAreCheckedFirst)
{
    kyRunCat([](KyCatDb& c) {
        const QString prefix = QStringLiteral("DB_ERROR: Ky_TBL_Categories::ValidateMethodArguments( )->");
        struct Case
        {
            int icon;
            QString name;
            int parent;
            QString error;
        };
        // Each refused case breaks just one rule, so its text does not depend on the order of the
        // checks. The valid case comes last and is the only one that writes a row.
        const Case cases[] = {
            {-1, QStringLiteral("A"), 1, prefix + "The CategoryIcon argument is less than 0"},
            {0, QString(), 1, prefix + "The Name argument is empty"},
            {0, QString(256, QLatin1Char('n')), 1, prefix + "The Name argument exceeds 255 characters"},
            {0, QStringLiteral("A"), -1, prefix + "The ParentCategoryIndex argument is not zero or greater than zero"},
            {0, QString(255, QLatin1Char('n')), 1, QStringLiteral("Success")},
        };
        for (const Case& k : cases) {
            int index = -2;
            QString name = k.name, error;
            const bool ok = c.table().AddUserCategory(index, true, false, k.icon, name, k.parent, error);
            EXPECT_EQ(error, k.error);
            EXPECT_EQ(ok, k.error == QLatin1String("Success"));
            // A refused add overwrites the -2 with -1. The one success gets 100000, the first
            // index of the user range, which also shows that the four refusals before it used up
            // no index.
            EXPECT_EQ(index, ok ? 100000 : -1);
        }
        // The length is read from the file, to show that a name at the limit is stored whole and
        // not cut.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT length(name) FROM Categories WHERE [index] = 100000;")), QStringLiteral("255"));
    });
}

// A new category needs a parent that is active and not deleted, and the same holds for every
// ancestor above that parent. The two failures have different texts: one for the parent itself,
// one for a record higher up.
TEST(KyContentCategories, TheParentMustBeAliveUpItsChain)
{
    kyRunCat([](KyCatDb& c) {
        c.add(10, 1, QStringLiteral("Deleted"), 1, 1);
        c.add(20, 1, QStringLiteral("Inactive"), 0, 0);
        // This row is active and not deleted itself. Only its parent 20 is inactive, so a check
        // that stopped at the direct parent would accept it.
        c.add(21, 20, QStringLiteral("Child"));
        c.add(22, 1, QStringLiteral("Fine"));
        QString error;
        EXPECT_EQ(c.addUser(QStringLiteral("X"), 10, &error), -1);
        EXPECT_EQ(error, QStringLiteral("No records found"));
        EXPECT_EQ(c.addUser(QStringLiteral("X"), 21, &error), -1);
        EXPECT_EQ(error, QStringLiteral("DB_ERROR: Ky_TBL_Categories::DoThisRecordsParentsExist_ActiveAndNotDeleted( )->"
                                        "There is an inactive record in the record family hierarchy"));
        // The refused adds stored nothing: "X" is still a free name and 100000 is still the first
        // index.
        EXPECT_EQ(c.addUser(QStringLiteral("X"), 22, &error), 100000) << error.toStdString();
        // Parent 0 is accepted as well, and the row keeps 0 as its parent instead of being moved
        // under the root.
        EXPECT_EQ(c.addUser(QStringLiteral("Y"), 0, &error), 100001) << error.toStdString();
        EXPECT_EQ(c.sql(QStringLiteral("SELECT parentIndex FROM Categories WHERE [index] >= 100000 ORDER BY [index];")),
                  QStringLiteral("22\n0"));
    });
}

// The deletion walks down from the category through children that are not deleted, flags each row
// it reaches and removes the content links of those rows. Category 10 reaches 11, 12 and 13. It
// does not enter 14, which was deleted before, so 15 is not reached, and 16 lies outside the
// subtree.
TEST(KyContentCategories, DeletingTakesTheAliveSubtreeAndItsLinks)
{
    kyRunCat([](KyCatDb& c) {
        c.add(10, 1, QStringLiteral("Top"));
        c.add(11, 10, QStringLiteral("A"));
        c.add(12, 11, QStringLiteral("A1"));
        c.add(13, 10, QStringLiteral("B"));
        c.add(14, 10, QStringLiteral("Old"), 1, 1);
        c.add(15, 14, QStringLiteral("Under old"));
        c.add(16, 1, QStringLiteral("Other"));
        for (int category : {10, 11, 12, 13, 14, 15, 16})
            c.link(category, category * 10);
        QString error;
        ASSERT_TRUE(c.table().LogicallyDeleteCategory(10, error)) << error.toStdString();
        EXPECT_EQ(error, QStringLiteral("Success"));
        // Index 14 is in the list because it was inserted as deleted, not because of this call.
        // Index 15 is missing: it keeps its deleted flag at 0 although its parent is deleted.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT [index] FROM Categories WHERE deleted = 1 ORDER BY [index];")),
                  QStringLiteral("10\n11\n12\n13\n14"));
        // The deleted child was skipped with its subtree: their links stay.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT categoryIndex FROM CategoriesContent ORDER BY categoryIndex;")),
                  QStringLiteral("14\n15\n16"));
        // Deleting again: the category is no longer alive.
        EXPECT_FALSE(c.table().LogicallyDeleteCategory(10, error));
        EXPECT_EQ(error, QStringLiteral("No records found"));
    });
}

// Making and deleting the same name under the same parent twice would leave two deleted rows that
// differ only in their index. The second deletion has to cope with the row left by the first.
TEST(KyContentCategories, ACategoryMadeAgainAfterADeletionCanBeDeletedToo)
{
    kyRunCat([](KyCatDb& c) {
        c.add(10, 1, QStringLiteral("Parent"));
        QString error;
        const int first = c.addUser(QStringLiteral("X"), 10);
        ASSERT_EQ(first, 100000);
        ASSERT_TRUE(c.table().LogicallyDeleteCategory(first, error)) << error.toStdString();
        // The name is free again because the first "X" is deleted, but its row still holds 100000,
        // so the new one gets 100001.
        const int second = c.addUser(QStringLiteral("X"), 10, &error);
        ASSERT_EQ(second, 100001) << error.toStdString();
        c.link(second, 7);
        ASSERT_TRUE(c.table().LogicallyDeleteCategory(second, error)) << error.toStdString();
        // Only the later deleted row is left; the row of 100000 is gone after the second deletion.
        EXPECT_EQ(c.sql(QStringLiteral("SELECT [index] || ':' || deleted FROM Categories WHERE name = 'X';")),
                  QStringLiteral("100001:1"));
        EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM CategoriesContent;")), QStringLiteral("0"));
        // The remaining deleted row keeps 100001 in use, so the numbering goes on even though an
        // older row was removed.
        EXPECT_EQ(c.addUser(QStringLiteral("X"), 10, &error), 100002) << error.toStdString();
        // SQLite answers with the single word ok when the tables and their indexes agree, so the
        // removed row left no stray index entry.
        EXPECT_EQ(c.sql(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    });
}

// A rename obeys the sibling rule of an add, and a move must not make a category its own ancestor.
// Refused calls have to leave the rows as they were.
TEST(KyContentCategories, RenamingAndMoving)
{
    kyRunCat([](KyCatDb& c) {
        c.add(10, 1, QStringLiteral("Top"));
        c.add(11, 10, QStringLiteral("A"));
        c.add(12, 11, QStringLiteral("A1"));
        c.add(13, 10, QStringLiteral("B"));
        c.add(20, 1, QStringLiteral("Elsewhere"));
        QString error;
        QString name = QStringLiteral("Renamed");
        EXPECT_TRUE(c.table().RenameCategory(c.db, 11, name, error)) << error.toStdString();
        name = QStringLiteral("B");
        // Category 13 is a sibling of 11 under 10 and already has this name.
        EXPECT_FALSE(c.table().RenameCategory(c.db, 11, name, error));
        EXPECT_TRUE(error.endsWith(QLatin1String("The specified category name with the specified parent already exists")))
            << error.toStdString();
        name = QStringLiteral("Other name");
        // Index 0 exists as a row but cannot be renamed. The refusal shows up as a failed update,
        // not as a text about the argument.
        EXPECT_FALSE(c.table().RenameCategory(c.db, 0, name, error));
        EXPECT_EQ(error, QStringLiteral("DB_ERROR: Ky_TBL_Categories::RenameCategory( )->The UPDATE record method call failed"));
        // This snapshot is taken after the renames and before the moves. It shows that the row of
        // index 0 kept its name, and it is compared again once the refused moves are over.
        const QString before = c.rows();
        EXPECT_TRUE(before.contains(QLatin1String("0:Unassigned:1:1:0")));
        const QString refused = QStringLiteral("DB_ERROR: Ky_TBL_Categories::ReassignCategoryToADifferentParent( )->"
                                               "A category cannot be moved below itself or one of its descendants");
        // The targets are the category itself, its child and its grandchild. Each would cut the
        // branch off from the root and close it into a ring.
        for (int target : {10, 11, 12}) {
            EXPECT_FALSE(c.table().ReassignCategoryToADifferentParent(10, target, error)) << target;
            EXPECT_EQ(error, refused);
        }
        EXPECT_EQ(c.rows(), before);
        // The order of these two moves matters. Once 11 is below 20, its child 12 goes along and
        // is no longer a descendant of 10. Moving 10 below 12, refused a moment ago, is then
        // allowed and gives the chain 10, 12, 11, 20, 1.
        EXPECT_TRUE(c.table().ReassignCategoryToADifferentParent(11, 20, error)) << error.toStdString();
        EXPECT_TRUE(c.table().ReassignCategoryToADifferentParent(10, 12, error)) << error.toStdString();
        EXPECT_EQ(c.sql(QStringLiteral("SELECT parentIndex FROM Categories WHERE [index] IN (10, 11) ORDER BY [index];")),
                  QStringLiteral("12\n20"));
    });
}

// Existing and being alive are separate questions. The existence check asks only for a row and
// ignores its flags, while the alive check also needs the flags of the row and its parents.
TEST(KyContentCategories, AliveAndExistenceChecks)
{
    kyRunCat([](KyCatDb& c) {
        QString error = QStringLiteral("stale");
        // The counter is compared before and after, to show that the answer for the root comes
        // without taking the database lock.
        const int calls = Ky_DB_BaseClass::B_GetDatabaseLockCallCounter();
        EXPECT_TRUE(c.table().DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(1, error));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCallCounter(), calls);
        // The alive check clears the old text for the root and does not write "Success".
        EXPECT_TRUE(error.isEmpty());
        // This database has no row for index 1. The root is alive by rule, which is why other
        // tests can add below it without creating it.
        EXPECT_FALSE(c.table().DoesThisRecordExist(1, error));
        EXPECT_EQ(error, QStringLiteral("No records found"));
        c.add(10, 1, QStringLiteral("Deleted"), 1, 1);
        // A deleted row still exists, so this answers true while the alive check on the same index
        // answers false.
        EXPECT_TRUE(c.table().DoesThisRecordExist(10, error));
        EXPECT_EQ(error, QStringLiteral("Success"));
        EXPECT_FALSE(c.table().DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(10, error));
        EXPECT_TRUE(c.table().DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(0, error));
    });
}

TEST(KyContentCategories, NewContentListsItsCategoriesAndTheirAncestors)
{
    kyRunCat([](KyCatDb& c) {
        // The leftover 99 must disappear: the call empties the list before filling it, even when
        // there is nothing to report.
        QList<int> indices{99};
        QString error;
        ASSERT_TRUE(c.table().GetAllCategoriesWithNewContent(indices, error));
        EXPECT_TRUE(indices.isEmpty());
        c.add(12, 1, QStringLiteral("Top"));
        c.add(15, 12, QStringLiteral("Child"));
        c.link(12, 1);
        c.link(12, 2);
        c.link(15, 3);
        c.link(15, 4, 0);
        ASSERT_TRUE(c.table().GetAllCategoriesWithNewContent(indices, error)) << error.toStdString();
        // Category 12 has two links and is also the parent of 15, yet it is listed once. The root
        // at the end of the chain is left out.
        EXPECT_EQ(indices, (QList<int>{12, 15}));
        // A link below a grandchild brings its whole chain.
        c.add(16, 15, QStringLiteral("Grandchild"));
        c.link(16, 5);
        ASSERT_TRUE(c.table().GetAllCategoriesWithNewContent(indices, error));
        EXPECT_EQ(indices, (QList<int>{12, 15, 16}));
    });
}

// Four flags choose the active and deleted states and three more choose the index ranges. They
// become ten numbers that are appended to the record as parameters for a qualified statement.
TEST(KyContentCategories, TheQualifierRecord)
{
    kyRunCat([](KyCatDb& c) {
        struct Case
        {
            bool flags[7];
            QList<int> values;
        };
        // Each state takes two values: 1 and 0 if both are wanted, otherwise the wanted one twice.
        // So active without inactive gives 1, 1, and both give 1, 0. A range that is not wanted
        // becomes -1, -1, which matches no index.
        const Case cases[] = {
            {{true, false, false, true, true, true, true}, {1, 1, 0, 0, 0, 9999, 10000, 99999, 100000, 199999}},
            {{false, true, true, false, false, true, false}, {0, 0, 1, 1, -1, -1, 10000, 99999, -1, -1}},
            {{true, true, true, true, false, false, true}, {1, 0, 1, 0, -1, -1, -1, -1, 100000, 199999}},
        };
        for (const Case& k : cases) {
            // The record starts with one field, to show that the values are added behind it: 1 +
            // 10 gives the 11 fields checked below.
            KyRecord record = kyDbRecord({"kept"});
            QString error;
            ASSERT_TRUE(c.table().PopulateFullyQualifiedSQLParameters(record, k.flags[0], k.flags[1], k.flags[2],
                                                                      k.flags[3], k.flags[4], k.flags[5], k.flags[6], error));
            ASSERT_EQ(record.GetFieldCount(), 11);
            QList<int> values;
            // Field 0 is the one that was there before, so reading starts at 1.
            for (unsigned int i = 1; i < 11; ++i)
                values << record.GetFieldValueIntAt(i);
            EXPECT_EQ(values, k.values);
        }
        // The qualifier selects what it says: active alive rows of the store range.
        c.add(5, 1, QStringLiteral("Alive"));
        c.add(6, 1, QStringLiteral("Inactive"), 0, 0);
        c.add(7, 1, QStringLiteral("Deleted"), 1, 1);
        // This record starts empty, because the statement takes the ten values as its first
        // parameters.
        KyRecord q;
        QString error;
        c.table().PopulateFullyQualifiedSQLParameters(q, true, false, false, true, true, false, false, error);
        KyRecordset rows;
        ASSERT_TRUE(c.db.executor->ExecuteSQL(SSL::TBL_Categories_SELECT_StarQualified_OrderBy_index_ASC, rows, q, error));
        QList<int> found;
        for (unsigned int r = 0; r < unsigned(rows.GetRows().size()); ++r)
            found << rows.i(r, 0);
        // Index 0 is found too: its row is active, not deleted and within 0 to 9999.
        EXPECT_EQ(found, (QList<int>{0, 5}));
    });
}

// A parent chain that loops, written from outside, ends at the depth bound with one warning.
TEST(KyContentCategories, ACycleInTheFileEndsEveryWalk)
{
    kyRunCat([](KyCatDb& c) {
        c.add(20, 1, QStringLiteral("Loop A"));
        c.add(21, 20, QStringLiteral("Loop B"));
        c.link(21, 1);
        // The statement makes 20 and 21 each other's parent. It goes straight to the file because
        // the table's own move refuses to build such a ring.
        ASSERT_EQ(c.sql(QStringLiteral("UPDATE Categories SET parentIndex = 21 WHERE [index] = 20;")), QString());
        QSignalSpy warnings(kyApp, &KyApp::warningMsg);
        QString error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.table().DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(21, error));
        EXPECT_TRUE(error.contains(QLatin1String("cycle"))) << error.toStdString();
        // The walk gives one warning in total, not one for each step around the ring.
        EXPECT_EQ(warnings.count(), 1);
        QList<int> indices;
        EXPECT_TRUE(c.table().GetAllCategoriesWithNewContent(indices, error));
        // The walk starts at 21, which has the link, and goes up to 20. Further rounds add
        // nothing, since both are already listed.
        EXPECT_EQ(indices, (QList<int>{21, 20}));
        EXPECT_EQ(warnings.count(), 2);
        // Adding below and moving into the loop are refused, deleting ends too.
        EXPECT_EQ(c.addUser(QStringLiteral("X"), 21), -1);
        EXPECT_FALSE(c.table().ReassignCategoryToADifferentParent(21, 20, error));
        EXPECT_FALSE(c.table().LogicallyDeleteCategory(20, error));
        // The limit is generous. It catches walks that multiply their work around the ring, not
        // small differences in speed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    });
}

// --- The store category list ---

TEST(KyContentCategories, ImportingTheStoreList)
{
    // Category 2 is flagged F, 100 is its child, and each later index has the one before it as
    // parent, up to 118. That puts 19 rows below 2, and all of them must go with it.
    QByteArray deep = "1\tT\tRoot\t1\n2\tF\tHidden\t1\n";
    for (int i = 0; i < 19; ++i)
        deep += QByteArray::number(100 + i) + "\tT\tLevel\t" + QByteArray::number(i == 0 ? 2 : 99 + i) + "\n";
    // The rows are the expected table as index:name:parent. The error is the end of a debug
    // message, or null if none is expected. It can be set even where the import succeeds, as with
    // a repeated index, which is reported and skipped.
    struct Case
    {
        const char* name;
        QByteArray file;
        bool ok;
        const char* rows;
        const char* error;
    };
    // A refused file leaves no rows at all, not even the one for index 0. The length limit counts
    // the bytes before the line feed: "4", "T", 993 letters and "1" with three tabs make 999 and
    // pass, and one letter more is refused. The garbage case passes its length because its first
    // byte is zero and would otherwise end the string.
    const Case cases[] = {
        {"children before parents", "5\tT\tChild\t4\n4\tT\tParent\t1\n1\tT\tRoot\t1\n", true,
         "0:Unassigned:1 1:Root:1 4:Parent:1 5:Child:4", nullptr},
        {"a flagged parent takes its subtree", "1\tT\tRoot\t1\n2\tF\tHidden\t1\n3\tT\tUnder\t2\n4\tT\tDeeper\t3\n6\tT\tKept\t1\n",
         true, "0:Unassigned:1 1:Root:1 6:Kept:1", nullptr},
        {"twenty levels below a flagged parent", deep, true, "0:Unassigned:1 1:Root:1", nullptr},
        {"parent 0 excludes, the root's parent is forced", "1\tT\tRoot\t7\n8\tT\tOut\t0\n9\tT\tIn\t1\n", true,
         "0:Unassigned:1 1:Root:1 9:In:1", nullptr},
        {"no root keeps nothing", "4\tT\tA\t1\n5\tT\tB\t4\n", true, "", nullptr},
        {"a line without three tabs", "1\tT\tRoot\t1\n4\tT A 1\n", false, "", "Bad data record; data importation aborted"},
        {"a doubled tab", "1\tT\tRoot\t1\n4\t\tT\tA\t1\n", false, "", "Bad data record; data importation aborted"},
        {"a repeated index goes on", "1\tT\tRoot\t1\n4\tT\tA\t1\n4\tT\tB\t1\n5\tT\tC\t1\n", true,
         "0:Unassigned:1 1:Root:1 4:A:1 5:C:1", "Record insertion into Categories table failed"},
        {"CRLF and a last line without a line feed", "1\tT\tRoot\t1\r\n4\tT\tA\t1\r\n5\tT\tB\t1", true,
         "0:Unassigned:1 1:Root:1 4:A:1 5:B:1", nullptr},
        {"a line of 999 bytes", "1\tT\tRoot\t1\n4\tT\t" + QByteArray(993, 'n') + "\t1\n", true, "0:Unassigned:1 1:Root:1 4:*:1", nullptr},
        {"a line of 1000 bytes", "1\tT\tRoot\t1\n4\tT\t" + QByteArray(994, 'n') + "\t1\n", false, "",
         "Bad data record; data importation aborted"},
        {"a number beyond the int range", "1\tT\tRoot\t1\n99999999999\tT\tBig\t1\n", false, "",
         "Bad data record; data importation aborted"},
        {"numbers with blanks, signs and tails", "  +1\tT\tRoot\t1 top\n4x\tT\tA\t  1;\n", true, "0:Unassigned:1 1:Root:1 4:A:1", nullptr},
        {"an empty first line", "\n1\tT\tRoot\t1\n", false, "", "The import-data file is missing"},
        {"binary garbage", QByteArray("\x00\x01\xff\xfe\t\x80", 6) + "\n", false, "", "Bad data record; data importation aborted"},
    };
    for (const Case& k : cases) {
        kyRunCat([&](KyCatDb& c) {
            KyRecordset rows;
            // Both active and both deleted states are selected over 0 to 9999, so every store row
            // goes, including index 0. The row for 0 in the expected results therefore comes from
            // the import.
            ASSERT_TRUE(kyDbRun(c.db, SSL::TBL_Categories_DELETE_Qualified, rows, {1, 0, 1, 0, 0, 9999, -1, -1, -1, -1}));
            ASSERT_TRUE(kyDbRun(c.db, SSL::TBL_Categories_DELETE_Orphans, rows));
            QFile file(c.folder + QStringLiteral("Categories.txt"));
            // The file is opened without the text flag, so the line ends of the CRLF case reach
            // the disk unchanged on every platform.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(k.file);
            // Closing writes out the buffered bytes before the import opens the file.
            file.close();
            // The spy is needed because a repeated index does not fail the import; the message is
            // the only sign of it.
            QSignalSpy debug(kyApp, &KyApp::debugMsg);
            QString error;
            EXPECT_EQ(c.table().ImportStoreCategoriesData(c.folder, error), k.ok) << k.name << ": " << error.toStdString();
            // Names over 100 characters are shown as a star, so the 993 letter name can be
            // compared as 4:*:1.
            QString found = c.sql(QStringLiteral("SELECT [index] || ':' || CASE WHEN length(name) > 100 THEN '*' ELSE name END "
                                                 "|| ':' || parentIndex FROM Categories ORDER BY [index];"))
                                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            EXPECT_EQ(found, QString::fromUtf8(k.rows)) << k.name;
            if (k.error) {
                bool reported = false;
                for (const QList<QVariant>& args : debug)
                    reported = reported || args.at(0).toString().endsWith(QString::fromUtf8(k.error));
                EXPECT_TRUE(reported) << k.name;
            }
            if (!k.ok)
                EXPECT_TRUE(error.endsWith(QString::fromUtf8(k.error))) << k.name << ": " << error.toStdString();
        });
    }
}

// The same two accented letters are one byte each in Latin-1 and two bytes each in UTF-8. Both
// files must give the same text, so the import has to tell the encodings apart.
TEST(KyContentCategories, NamesInLatin1AndUtf8ReadAsTheSameCharacters)
{
    kyRunCat([](KyCatDb& c) {
        for (const QByteArray& name : {QByteArray("Caf\xe9 \xc0 la carte"), QByteArray("Caf\xc3\xa9 \xc3\x80 la carte")}) {
            KyRecordset rows;
            // The store rows of the previous round are removed, so that index 4 is not a repeat
            // and its name comes from the file of this round.
            ASSERT_TRUE(kyDbRun(c.db, SSL::TBL_Categories_DELETE_Qualified, rows, {1, 0, 1, 0, 0, 9999, -1, -1, -1, -1}));
            QFile file(c.folder + QStringLiteral("Categories.txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("1\tT\tRoot\t1\n4\tT\t" + name + "\t1\n");
            file.close();
            QString error;
            ASSERT_TRUE(c.db.ImportData(c.folder, error)) << error.toStdString();
            EXPECT_EQ(error, QStringLiteral("Success"));
            ASSERT_TRUE(kyDbRun(c.db, SSL::TBL_Categories_SELECT_StarWhere_index, rows, {4}));
            // Fields 4 and 6 of the row both carry the imported name, so both must be decoded.
            EXPECT_EQ(rows.s(0, 4), QStringLiteral("Café À la carte"));
            EXPECT_EQ(rows.s(0, 6), QStringLiteral("Café À la carte"));
            // Reading with the outside program shows that the file itself holds proper text, and
            // not bytes that only the application can turn back.
            EXPECT_EQ(c.sql(QStringLiteral("SELECT name FROM Categories WHERE [index] = 4;")), QStringLiteral("Café À la carte"));
        }
        // Without the file the database says its contents are uncertain.
        QFile::remove(c.folder + QStringLiteral("Categories.txt"));
        QString error;
        EXPECT_FALSE(c.db.ImportData(c.folder, error));
        EXPECT_EQ(error, QStringLiteral("DB_ERROR: Ky_DB_Content::ImportData( )->Data importation failed; database contents are uncertain"));
    });
}

// A table of another shape, written from outside, answers with the shape texts and no crash.
TEST(KyContentCategories, ATableOfAnotherShape)
{
    kyRunCat([](KyCatDb& c) {
        // The table has seven columns and the row can be found as active and not deleted, but the
        // parent column has another name. The check therefore gets past the row itself and fails
        // on the step to its parent.
        ASSERT_EQ(c.sql(QStringLiteral("DROP TABLE Categories; CREATE TABLE Categories([index] integer PRIMARY KEY, active, "
                                       "deleted, icon, name, parent, storeName); INSERT INTO Categories VALUES "
                                       "(5, 1, 0, 0, 'Five', 1, 'Five');")),
                  QString());
        QString error;
        EXPECT_FALSE(c.table().DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(5, error));
        EXPECT_EQ(error, QStringLiteral("DB_ERROR: Ky_TBL_Categories::DoThisRecordsParentsExist_ActiveAndNotDeleted( )->"
                                        "Recordset properties are unseemly"));
        // Without the active and deleted columns the first query already fails, so the text comes
        // from the earlier step.
        ASSERT_EQ(c.sql(QStringLiteral("DROP TABLE Categories; CREATE TABLE Categories([index] integer PRIMARY KEY, name);")),
                  QString());
        EXPECT_FALSE(c.table().DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(5, error));
        EXPECT_EQ(error, QStringLiteral("DB_ERROR: Ky_TBL_Categories::DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted( )->"
                                        "The rowcount read did not produce the expected results"));
        EXPECT_FALSE(c.table().DoesThisRecordExist(5, error));
        EXPECT_EQ(c.addUser(QStringLiteral("X"), 1, &error), -1);
        QList<int> indices;
        // This still succeeds: the link table was not replaced and holds no links, so there is
        // nothing to report.
        EXPECT_TRUE(c.table().GetAllCategoriesWithNewContent(indices, error)) << error.toStdString();
        EXPECT_FALSE(c.table().LogicallyDeleteCategory(5, error));
    });
}
