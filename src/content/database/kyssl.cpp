/*
 * Keeps the SQL texts of the content database in one table and hands them out by number. The
 * constructor fills the table from static lists, and later calls only read it. A request goes
 * through LocateAndPrepareTheSQLStatement, which finds the slot, compares the field count with the
 * slot's parameter letters, turns search criteria into LIKE patterns, checks each field's type and
 * returns text, types and values together. A failed request gives an empty statement and a
 * reported message. Nothing derives the letter strings from the texts, so a change to one must be
 * matched in the other.
 */
#include "content/database/kyssl.h"

#include "content/database/kydbreport.h"
#include "content/database/kyfield.h"

#include <array>
#include <new>

namespace {

// Room for the six blocks, numbered 0 to 5, that InitializeTheSQLStatementArray fills; the last
// one takes slots 500 to 599. A seventh block would need 700 here.
constexpr int kySlotCount = 600;

const QString kyPreparePrefix =
    QStringLiteral("DB_ERROR: Ky_SQLStatementLibrary::LocateAndPrepareTheSQLStatement( )->");

// The category qualifier: two active values, two deleted values and three inclusive index
// ranges, ten integers in this order.
#define KY_Q "([active] = ? OR [active] = ?) AND ([deleted] = ? OR [deleted] = ?) AND " \
             "(([index] BETWEEN ? AND ?) OR ([index] BETWEEN ? AND ?) OR ([index] BETWEEN ? AND ?))"
// One letter for each of the ten question marks in KY_Q. Neighbouring literals join, so "si" KY_QT
// describes a name, a parent index and then the qualifier, twelve values in all, in the order in
// which the question marks appear in the text.
#define KY_QT "iiiiiiiiii"

} // namespace

struct SSL::Private
{
    struct Slot
    {
        // NONE marks a slot that no list has filled.
        eSQLStatementId id = NONE;
        QString returnFieldTypes;
        QString statementText;
        // One type letter per bound slot of the text, in order.
        QString parameterTypes;
    };
    // A statement's place here is unrelated to its number in the enum:
    // TBL_CategoriesContent_DestroyAndRecreate is number 24 but sits in slot 100, so lookups have
    // to go through SlotOf.
    std::array<Slot, kySlotCount> table;
};

SSL::SSL()
    : d(new (std::nothrow) Private)
{
    // The nothrow form of new answers null when memory runs out, hence this test. The failure
    // leaves as a QString, so a handler for std::bad_alloc does not see it.
    if (!d)
        throw QStringLiteral("Out of Memory");
    InitializeTheSQLStatementArray();
}

// Defined here because destroying the unique_ptr needs the complete Private, which the header only
// declares.
SSL::~SSL() = default;

// Copies six static lists into the table. In the category list, each query that returns rows
// leaves out index 1, while the statements that rename a category, rewrite its columns or change
// its deleted mark leave out both 0 and 1. The qualified DELETE and the removal of orphans carry
// no such guard, so the values bound or the parent links alone decide what they remove.
void SSL::InitializeTheSQLStatementArray()
{
    // The braces below follow this field order. Two letter strings of the same type stand side by
    // side, so a swapped pair still compiles.
    struct Entry
    {
        eSQLStatementId id;
        // Letters in column order. For SELECT * they follow the table's CREATE TABLE, so "iiiisis"
        // is index, active, deleted, icon, name, parentIndex and storeName; a new or moved column
        // changes each such string.
        const char* returns;
        // A numbered parameter counts once however often it occurs: the removal of the deleted
        // twin writes ?1 twice and lists a single "i".
        const char* parameters;
        // May hold several statements divided by semicolons, as the DestroyAndRecreate texts do.
        // SQLite prepares one statement at a time, so whatever runs such a text must go on past
        // the first.
        const char* text;
    };
    // Six blocks of a hundred slots; each block fills from its first slot in the order below.
    static const Entry categories[] = {
        {TBL_Categories_DestroyAndRecreate, "", "",
         "DROP TABLE IF EXISTS Categories;CREATE TABLE Categories([index] [integer] NOT NULL PRIMARY KEY,[active] "
         "[integer] NOT NULL DEFAULT (1),[deleted] [integer] NOT NULL DEFAULT (0),[icon] [integer] NOT NULL DEFAULT "
         "(-1),[name] [varchar](255) NOT NULL DEFAULT ('Something'),[parentIndex] [integer] NOT NULL DEFAULT "
         "(0),[storeName] [varchar](255) NOT NULL DEFAULT (''));DROP INDEX IF EXISTS "
         "Categories_activeAndDeletedAndNameAndParentIndex;CREATE UNIQUE INDEX  "
         "Categories_activeAndDeletedAndNameAndParentIndex on Categories ([active], [deleted], [name], [parentIndex] "
         "ASC);"},
        {TBL_Categories_SELECT_StarQualified_OrderBy_index_ASC, "iiiisis", KY_QT,
         "SELECT * FROM Categories WHERE " KY_Q " AND [index] <> 1 ORDER BY [index] ASC;"},
        {TBL_Categories_SELECT_StarWhere_index, "iiiisis", "i",
         "SELECT * FROM Categories WHERE [index] = ? AND [index] <> 1;"},
        {TBL_Categories_DELETE_Qualified, "", KY_QT, "DELETE FROM Categories WHERE " KY_Q ";"},
        {TBL_Categories_SELECT_CountQualified, "i", KY_QT,
         "SELECT COUNT(*) FROM Categories WHERE " KY_Q " AND [index] <> 1;"},
        {TBL_Categories_SELECT_StarTopLevelQualified_OrderBy_name_ASC, "iiiisis", KY_QT,
         "SELECT * FROM Categories WHERE [parentIndex] = 1 AND " KY_Q " AND [index] <> 1 ORDER BY [name] ASC;"},
        {TBL_Categories_SELECT_StarWhere_parentIndexQualified_OrderBy_name_ASC, "iiiisis", "i" KY_QT,
         "SELECT * FROM Categories WHERE [parentIndex] = ? AND " KY_Q
         " AND [index] <> 0 AND [index] <> 1 ORDER BY [name] ASC;"},
        {TBL_Categories_INSERT, "", "iiiisis",
         "INSERT INTO Categories ([index], [active], [deleted], [icon], [name], [parentIndex], [storeName]) VALUES "
         "(?, ?, ?, ?, ?, ?, ?);"},
        {TBL_Categories_UPDATE_deletedOn, "", "i",
         "UPDATE Categories SET [deleted] = 1 WHERE [index] = ? AND [index] <> 0 AND [index] <> 1;"},
        {TBL_Categories_UPDATE_deletedOff, "", "i",
         "UPDATE Categories SET [deleted] = 0 WHERE [index] = ? AND [index] <> 0 AND [index] <> 1;"},
        // Each range's highest index on its own, which SQLite reads from the end of the key: over
        // the two ranges joined by OR it would visit every category of them, once for every
        // category a scan makes.
        {TBL_Categories_SELECT_MaxIndexInRanges, "i", "iiii",
         "SELECT MAX([index]) FROM (SELECT MAX([index]) AS [index] FROM Categories WHERE [index] BETWEEN ?1 AND ?2 "
         "AND [index] <> 0 AND [index] <> 1 UNION ALL SELECT MAX([index]) AS [index] FROM Categories WHERE [index] "
         "BETWEEN ?3 AND ?4 AND [index] <> 0 AND [index] <> 1);"},
        {TBL_Categories_UPDATE_name, "", "si",
         "UPDATE Categories SET [name] = ? WHERE [index] = ? AND [index] <> 0 AND [index] <> 1;"},
        {TBL_Categories_SELECT_CountWhere_index, "i", "i",
         "SELECT COUNT(*) FROM Categories WHERE [index] = ? AND [index] <> 1;"},
        {TBL_Categories_UPDATE_parentIndexWhere_index, "", "ii",
         "UPDATE Categories SET [parentIndex] = ? WHERE [index] = ? AND [index] <> 1;"},
        {TBL_Categories_UPDATE_parentIndexWhere_parentIndex, "", "ii",
         "UPDATE Categories SET [parentIndex] = ? WHERE [parentIndex] = ? AND [index] <> 1;"},
        {TBL_Categories_SELECT_CountWhere_parentIndexQualified, "i", "i" KY_QT,
         "SELECT COUNT(*) FROM Categories WHERE [parentIndex] = ? AND " KY_Q " AND [index] <> 1;"},
        {TBL_Categories_SELECT_CountWhere_nameAnd_parentIndexQualified, "i", "si" KY_QT,
         "SELECT COUNT(*) FROM Categories WHERE [name] = ? AND [parentIndex] = ? AND " KY_Q " AND [index] <> 1;"},
        {TBL_Categories_SELECT_indexWhere_parentIndexQualified, "i", "i" KY_QT,
         "SELECT [index] FROM Categories WHERE [parentIndex] = ? AND " KY_Q " AND [index] <> 1;"},
        {TBL_Categories_SELECT_StarAliveWhere_nameAnd_parentIndex, "iiiisis", "si",
         "SELECT * FROM Categories WHERE [active] = 1 AND [deleted] = 0 AND [name] = ? AND [parentIndex] = ? AND "
         "[index] <> 1;"},
        {TBL_Categories_UPDATE_AllColumns, "", "iiisisi",
         "UPDATE Categories SET [active] = ?, [deleted] = ?, [icon] = ?, [name] = ?, [parentIndex] = ?, "
         "[storeName] = ? WHERE [index] = ? AND [index] <> 0 AND [index] <> 1;"},
        {TBL_Categories_SELECT_CountAliveWhere_index, "i", "i",
         "SELECT COUNT(*) FROM Categories WHERE [active] = 1 AND [deleted] = 0 AND [index] = ? AND [index] <> 1;"},
        {TBL_Categories_DELETE_Orphans, "", "",
         "DELETE FROM Categories WHERE [parentIndex] NOT IN (SELECT [index] FROM Categories);"},
        {TBL_Categories_SELECT_StarAliveWhere_index, "iiiisis", "i",
         "SELECT * FROM Categories WHERE [index] = ? AND [active] = 1 AND [deleted] = 0 AND [index] <> 1;"},
        {TBL_Categories_DELETE_DeletedTwinOf_index, "", "i",
         "DELETE FROM Categories WHERE [deleted] = 1 AND [index] <> ?1 AND [index] <> 0 AND [index] <> 1 AND "
         "EXISTS (SELECT 1 FROM Categories AS [live] WHERE [live].[index] = ?1 AND [live].[active] = "
         "Categories.[active] AND [live].[name] = Categories.[name] AND [live].[parentIndex] = "
         "Categories.[parentIndex]);"},
        {TBL_Categories_SELECT_index_active_nameWhere_parentIndexNotDeleted_OrderBy_index_ASC, "iis", "i",
         "SELECT [index], [active], [name] FROM Categories WHERE [parentIndex] = ? AND [deleted] = 0 AND [index] <> 0 "
         "AND [index] <> 1 ORDER BY [index] ASC;"},
        {TBL_Categories_SELECT_indexWhere_parentIndexAnd_activeAnd_nameNotDeleted, "i", "iis",
         "SELECT [index] FROM Categories WHERE [parentIndex] = ? AND [active] = ? AND [name] = ? AND [deleted] = 0 "
         "AND [index] <> 0 AND [index] <> 1;"},
    };
    // In the updates the new value comes first in the record and the search values follow: moving
    // content 7 from category 3 to 5 is bound as 5, 3, 7. The last entry takes the source category
    // first and the target second. With 3 and 5 it removes from 3 each link whose content 5 holds
    // too, which must happen before the remaining links move, or the unique index could refuse
    // them.
    static const Entry links[] = {
        {TBL_CategoriesContent_DestroyAndRecreate, "", "",
         "DROP TABLE IF EXISTS CategoriesContent;CREATE TABLE CategoriesContent([categoryIndex] [integer] NOT "
         "NULL,[contentIndex] [integer] NOT NULL,[new] [integer] NOT NULL DEFAULT(0));DROP INDEX IF EXISTS "
         "CategoriesContent_categoryIndexAndContentIndexAndNew;CREATE UNIQUE INDEX  "
         "CategoriesContent_categoryIndexAndContentIndexAndNew on CategoriesContent ([categoryIndex], "
         "[contentIndex], [new] ASC);"},
        {TBL_CategoriesContent_SELECT_Star_OrderBy_categoryIndex_contentIndex_ASC, "iii", "",
         "SELECT * FROM CategoriesContent ORDER BY [categoryIndex], [contentIndex] ASC;"},
        {TBL_CategoriesContent_DELETE_All, "", "", "DELETE FROM CategoriesContent;"},
        {TBL_CategoriesContent_SELECT_Count, "i", "", "SELECT COUNT(*) FROM CategoriesContent;"},
        {TBL_CategoriesContent_INSERT, "", "iii",
         "INSERT INTO CategoriesContent ([categoryIndex], [contentIndex], [new]) VALUES (?, ?, ?);"},
        {TBL_CategoriesContent_DELETE_Where_categoryIndex, "", "i",
         "DELETE FROM CategoriesContent WHERE [categoryIndex] = ?;"},
        {TBL_CategoriesContent_DELETE_Where_contentIndex, "", "i",
         "DELETE FROM CategoriesContent WHERE [contentIndex] = ?;"},
        {TBL_CategoriesContent_SELECT_CountWhere_categoryIndex, "i", "i",
         "SELECT COUNT(*) FROM CategoriesContent WHERE [categoryIndex] = ?;"},
        {TBL_CategoriesContent_SELECT_CountWhere_categoryIndexAnd_contentIndex, "i", "ii",
         "SELECT COUNT(*) FROM CategoriesContent WHERE [categoryIndex] = ? AND [contentIndex] = ?;"},
        {TBL_CategoriesContent_SELECT_CountWhere_contentIndex, "i", "i",
         "SELECT COUNT(*) FROM CategoriesContent WHERE [contentIndex] = ?;"},
        {TBL_CategoriesContent_DELETE_Where_categoryIndexAnd_contentIndex, "", "ii",
         "DELETE FROM CategoriesContent WHERE [categoryIndex] = ? AND [contentIndex] = ?;"},
        {TBL_CategoriesContent_UPDATE_categoryIndexWhere_categoryIndexAnd_contentIndex, "", "iii",
         "UPDATE CategoriesContent SET [categoryIndex] = ? WHERE [categoryIndex] = ? AND [contentIndex] = ?;"},
        {TBL_CategoriesContent_UPDATE_categoryIndexWhere_categoryIndex, "", "ii",
         "UPDATE CategoriesContent SET [categoryIndex] = ? WHERE [categoryIndex] = ?;"},
        {TBL_CategoriesContent_SELECT_categoryIndexWhere_contentIndex_OrderBy_categoryIndex_ASC, "i", "i",
         "SELECT [categoryIndex] FROM CategoriesContent WHERE [contentIndex] = ? ORDER BY [categoryIndex] ASC;"},
        {TBL_CategoriesContent_UPDATE_newOffWhere_categoryIndex, "", "i",
         "UPDATE CategoriesContent SET [new] = 0 WHERE [categoryIndex] = ?;"},
        {TBL_CategoriesContent_UPDATE_newOffWhere_contentIndex, "", "i",
         "UPDATE CategoriesContent SET [new] = 0 WHERE [contentIndex] = ?;"},
        {TBL_CategoriesContent_UPDATE_newOffWhere_categoryIndexAnd_contentIndex, "", "ii",
         "UPDATE CategoriesContent SET [new] = 0 WHERE [categoryIndex] = ? AND [contentIndex] = ?;"},
        {TBL_CategoriesContent_SELECT_StarWhere_newOn_OrderBy_categoryIndex_ASC, "iii", "",
         "SELECT * FROM CategoriesContent WHERE [new] = 1 ORDER BY [categoryIndex] ASC;"},
        {TBL_CategoriesContent_SELECT_StarWhere_categoryIndexAnd_contentIndex, "iii", "ii",
         "SELECT * FROM CategoriesContent WHERE [categoryIndex] = ? AND [contentIndex] = ?;"},
        {TBL_CategoriesContent_DELETE_Where_categoryIndexAnd_contentIndexIn_categoryIndex, "", "ii",
         "DELETE FROM CategoriesContent WHERE [categoryIndex] = ? AND [contentIndex] IN (SELECT [contentIndex] FROM "
         "CategoriesContent WHERE [categoryIndex] = ?);"},
    };
    // The INSERT leaves out id because SQLite assigns it, so its record has six strings where a
    // row read back has seven fields. NOCASE on filename and path also governs the unique index
    // and the = comparisons, so under one path "A.jpg" and "a.jpg" are the same item. SQLite folds
    // only ASCII letters this way.
    static const Entry content[] = {
        {TBL_Content_DestroyAndRecreate, "", "",
         "DROP TABLE IF EXISTS Content;CREATE TABLE Content([id] [integer] PRIMARY KEY AUTOINCREMENT,[filename] "
         "[varchar](255) NOT NULL COLLATE NOCASE,[path] [varchar](255) NOT NULL COLLATE NOCASE,[creationTimestamp] "
         "[char](15) NOT NULL,[description] [varchar](255) NOT NULL DEFAULT ('') COLLATE NOCASE,[keywords] "
         "[varchar](255) NOT NULL DEFAULT ('') COLLATE NOCASE,[metadata] [varchar](255) NOT NULL DEFAULT ('') "
         "COLLATE NOCASE);DROP INDEX IF EXISTS Content_filenameAndPath;CREATE UNIQUE INDEX  "
         "Content_filenameAndPath on Content ([filename], [path] ASC);"},
        {TBL_Content_SELECT_Star_OrderBy_filename_ASC, "issssss", "", "SELECT * FROM Content ORDER BY [filename] ASC;"},
        {TBL_Content_SELECT_StarWhere_id, "issssss", "i", "SELECT * FROM Content WHERE [id] = ?;"},
        {TBL_Content_SELECT_StarWhere_filenameAnd_path, "issssss", "ss",
         "SELECT * FROM Content WHERE [filename] = ? AND [path] = ?;"},
        {TBL_Content_DELETE_All, "", "", "DELETE FROM Content;"},
        {TBL_Content_DELETE_Where_id, "", "i", "DELETE FROM Content WHERE [id] = ?;"},
        {TBL_Content_SELECT_Count, "i", "", "SELECT COUNT(*) FROM Content;"},
        {TBL_Content_INSERT, "", "ssssss",
         "INSERT INTO Content ([filename], [path], [creationTimestamp], [description], [keywords], [metadata]) "
         "VALUES (?, ?, ?, ?, ?, ?);"},
        {TBL_Content_DELETE_Where_filenameAnd_path, "", "ss", "DELETE FROM Content WHERE [filename] = ? AND [path] = ?;"},
        {TBL_Content_SELECT_CountWhere_filenameAnd_path, "i", "ss",
         "SELECT COUNT(*) FROM Content WHERE [filename] = ? AND [path] = ?;"},
        {TBL_Content_SELECT_CountWhere_id, "i", "i", "SELECT COUNT(*) FROM Content WHERE [id] = ?;"},
        {TBL_Content_SELECT_MaxId, "i", "", "SELECT MAX([id]) FROM Content;"},
        {TBL_Content_UPDATE_AllColumnsWhere_id, "", "ssssssi",
         "UPDATE Content SET [filename] = ?, [path] = ?, [creationTimestamp] = ?, [description] = ?, [keywords] = "
         "?, [metadata] = ? WHERE [id] = ?;"},
        {TBL_Content_UPDATE_pathWhere_pathAnd_filename, "", "sss",
         "UPDATE Content SET [path] = ? WHERE [path] = ? AND [filename] = ?;"},
        {TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC, "issssss", "s",
         "SELECT * FROM Content WHERE [filename] LIKE ? ESCAPE '*' ORDER BY [filename] ASC;"},
    };
    // BEGIN EXCLUSIVE takes the write lock at once, so a busy database shows up there and not
    // midway through the work. VACUUM cannot run inside an open transaction and must be issued
    // outside a BEGIN and COMMIT pair.
    static const Entry maintenance[] = {
        {DB_BEGIN_EXCLUSIVE_TRANSACTION, "", "", "BEGIN EXCLUSIVE TRANSACTION;"},
        {DB_COMMIT, "", "", "COMMIT;"},
        {DB_ROLLBACK, "", "", "ROLLBACK;"},
        {DB_VACUUM, "", "", "VACUUM;"},
        {DB_ANALYZE_Categories, "", "", "Analyze Categories;"},
    };
    // Z_TESTING joins its five patterns with AND, so a row must fit all of them; an empty
    // criterion becomes "%%", which fits any text and so does not narrow the search. The
    // uncategorized query goes by the absence of links, so an item whose last link is deleted
    // turns up there with no change to its own row.
    static const Entry several[] = {
        {Z_TESTING, "issssss", "sssss",
         "SELECT * FROM Content WHERE [filename] LIKE ? ESCAPE '*' AND [path] LIKE ? ESCAPE '*' AND [description] "
         "LIKE ? ESCAPE '*' AND [keywords] LIKE ? ESCAPE '*' AND [metadata] LIKE ? ESCAPE '*';"},
        {TBL_Content_SELECT_StarUncategorized_OrderBy_filename_ASC, "issssss", "",
         "SELECT * FROM Content WHERE id NOT IN (SELECT contentIndex FROM CategoriesContent) ORDER BY [filename] "
         "ASC;"},
        {TBL_Content_SELECT_StarWhere_idInCategory, "issssss", "i",
         "SELECT * FROM Content WHERE [id] IN (SELECT [contentIndex] FROM CategoriesContent WHERE [categoryIndex] = "
         "?);"},
        {TBL_Content_SELECT_StarWhere_idInCategory, "issssss", "i",
         "SELECT * FROM Content WHERE [id] IN (SELECT [contentIndex] FROM CategoriesContent WHERE [categoryIndex] = "
         "?);"},
    };
    // Brings a database without the column new to the layout that the lists above create. The
    // column is added before the index that covers it, as the index could not be made otherwise.
    // ADD COLUMN and CREATE UNIQUE INDEX have no IF NOT EXISTS here, so the text fails on a
    // database that already has them, and duplicate rows make the index creation fail too.
    static const Entry upgrade[] = {
        {DB_UpgradeSchema, "", "",
         "DROP INDEX IF EXISTS Categories_active;DROP INDEX IF EXISTS Categories_deleted;DROP INDEX IF EXISTS "
         "Categories_name;DROP INDEX IF EXISTS Categories_parentIndex;CREATE UNIQUE INDEX "
         "Categories_activeAndDeletedAndNameAndParentIndex on Categories ([active], [deleted], [name], [parentIndex] "
         "ASC);ALTER TABLE [CategoriesContent] ADD COLUMN [new] [integer] NOT NULL DEFAULT(0);CREATE UNIQUE INDEX "
         "CategoriesContent_categoryIndexAndContentIndexAndNew on CategoriesContent ([categoryIndex], "
         "[contentIndex], [new] ASC);"},
    };
    // The generic parameter binds to each array by reference and keeps its length, so one lambda
    // serves lists of different sizes. Block 1 starts at slot 100, which puts the third link
    // statement in slot 102. A list may hold at most a hundred entries, since the next one would
    // land in the following block.
    auto fill = [this](int block, const auto& entries) {
        int slot = block * 100;
        for (const Entry& e : entries) {
            Private::Slot& s = d->table[slot++];
            s.id = e.id;
            s.returnFieldTypes = QLatin1String(e.returns);
            s.parameterTypes = QLatin1String(e.parameters);
            s.statementText = QLatin1String(e.text);
        }
    };
    fill(0, categories);
    fill(1, links);
    fill(2, content);
    fill(3, maintenance);
    fill(4, several);
    fill(5, upgrade);
}

int SSL::SlotOf(eSQLStatementId id) const
{
    // Unfilled slots hold NONE, so without this test a request for NONE would find the first gap
    // in the table and pass as a statement with an empty text.
    if (id == NONE)
        return -1;
    for (int i = 0; i < kySlotCount; ++i) {
        if (d->table[i].id == id)
            return i;
    }
    return -1;
}

int SSL::SlotCount(eSQLStatementId id) const
{
    int n = 0;
    // The bool on the right is added as 1 for each match; the test for NONE keeps the empty slots
    // from being counted.
    for (const Private::Slot& s : d->table)
        n += id != NONE && s.id == id;
    return n;
}

// Pairs the numbered text with the caller's values. The record is taken by reference and rewritten
// for searches, so a filename search needs a freshly filled record on each call. On failure text
// holds the message and the result has id NONE, for which isEmpty is true; on success text is
// empty.
SSL::SQLStatementStruct SSL::LocateAndPrepareTheSQLStatement(eSQLStatementId id, KyRecord& parameters, QString& text)
{
    text.clear();
    try {
        const int slot = SlotOf(id);
        if (slot < 0) {
            text = kyPreparePrefix
                + QStringLiteral("Unable to locate requested SQL statement-> /eSSID = %1/").arg(int(id));
            kyDbReport(text);
            return {};
        }
        const Private::Slot& s = d->table[slot];
        // The count is compared before the wildcard step, which relies on it: the filename search
        // reads field 0 without asking whether it exists.
        if (parameters.GetFieldCount() != s.parameterTypes.size()) {
            text = kyPreparePrefix + QStringLiteral("Parameter count mismatch");
            kyDbReport(text);
            return {};
        }
        // Patterns are put in before the types are compared, so the loop below judges the fields
        // that will be bound.
        if (parameters.GetFieldCount() > 0)
            LIKEClauseWildCardCheckOnSearchCriteria(id, parameters);
        for (int i = 0; i < s.parameterTypes.size(); ++i) {
            const KyField* field = parameters.FieldAt(unsigned(i));
            // Nothing is converted: a number handed over in an 's' field is refused where the
            // statement expects 'i'. The null test stands first because the type is read through
            // the pointer.
            if (!field || QLatin1Char(field->GetFieldType()) != s.parameterTypes.at(i)) {
                text = kyPreparePrefix + QStringLiteral("Parameter type mismatch");
                kyDbReport(text);
                return {};
            }
        }
        SQLStatementStruct statement;
        statement.id = s.id;
        statement.returnFieldTypes = s.returnFieldTypes;
        statement.statementText = s.statementText;
        // For a search these are the finished patterns, not the words typed in.
        statement.parameters = parameters;
        return statement;
    } catch (...) {
        // Exceptions end here, so a caller learns of a failure through text and the empty
        // statement alone.
        text = kyPreparePrefix + QStringLiteral("Unexpected, unhandled exception caught");
        kyDbReport(text);
        return {};
    }
}

// Acts on the filename search and Z_TESTING; records for other statements pass through untouched.
// Both texts say ESCAPE '*', which gives the asterisks added here their meaning, so a new LIKE
// statement needs that clause as well as a branch here.
void SSL::LIKEClauseWildCardCheckOnSearchCriteria(eSQLStatementId id, KyRecord& parameters)
{
    // The criterion arrives by value because it is rewritten in place. "a_b" becomes "a*_b" and
    // then "%a*_b%", which finds "xa_by" but not "xaxby". Escaping has to come before the outer
    // percent signs are put on, or these would be escaped as well.
    auto pattern = [this](QString criterion) {
        FindAndReplaceWildCardCharacters(criterion);
        KyField field('s');
        // The column holds the criterion anywhere.
        field.SetValueStringField(QLatin1Char('%') + criterion + QLatin1Char('%'));
        return field;
    };
    if (id == TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC) {
        // Copied out first, since Clear empties the record that holds it.
        const QString criterion = parameters.GetFieldValueStringAt(0);
        parameters.Clear();
        parameters.AddField(pattern(criterion));
    } else if (id == Z_TESTING) {
        // The order is that of the LIKE terms in the Z_TESTING text. All five values are strings,
        // so the type check cannot notice two of them changed round; comparing the field names
        // does.
        static const char* const names[] = {"filename", "path", "description", "keywords", "metadata"};
        bool fits = parameters.GetFieldCount() == 5;
        // Ends at the first field that does not fit. With a count other than five the loop is not
        // entered, so FieldAt is asked only for positions within the record.
        for (unsigned int i = 0; fits && i < 5; ++i) {
            const KyField* field = parameters.FieldAt(i);
            fits = field->GetFieldType() == 's' && field->GetFieldName() == QLatin1String(names[i]);
        }
        if (!fits) {
            kyDbReport(QStringLiteral(
                "DBERR: Ky_SQLStatementLibrary::LIKEClauseWildCardCheckOnSearchCriteria( )->Software error on /$Z_TESTING/"));
            return;
        }
        // Built apart and assigned at the end, because the loop still reads the original fields
        // from parameters.
        KyRecord escaped;
        for (unsigned int i = 0; i < 5; ++i)
            escaped.AddField(pattern(parameters.FieldAt(i)->GetValueStringField()));
        parameters = escaped;
    }
}

void SSL::FindAndReplaceWildCardCharacters(QString& criterion)
{
    // The escape character first, so that one typed in the criterion stands for itself rather
    // than escaping whatever follows it.
    criterion.replace(QLatin1Char('*'), QStringLiteral("**"));
    criterion.replace(QLatin1Char('%'), QStringLiteral("*%%"));
    // In LIKE an underscore stands for any one character, so "my_photo" would otherwise find
    // "my-photo" too. A typed "a*_" is "a**_" before this line and "a***_" after it: an escaped
    // asterisk, then an escaped underscore.
    criterion.replace(QLatin1Char('_'), QStringLiteral("*_"));
}

#undef KY_Q
#undef KY_QT
