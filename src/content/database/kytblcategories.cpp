/*
 * Keeps a tree of categories in one table, running SQL statements by identifier through the
 * executor of the database object. A row names its parent by index, and row 1 is the root, so the
 * walks climb from child to parent until they reach 1 and give up at MaxDepth. Adding is built
 * from steps that throw a QString, which AddInRange turns into false and a text; the other
 * operations return false from their steps. Deleting and merging share RunInTransaction, while the
 * store import manages its own transaction. The database pointer has to be set first, because the
 * operations refuse to run without an open connection.
 */
#include "content/database/kytblcategories.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "content/database/kydbcontent.h"
#include "content/database/kydbreport.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"

#include <QtCore/QFile>
#include <QtCore/QSet>

#include <climits>

namespace {

// The name given here is not always that of the running method: MergeInto passes "MergeCategory"
// and IsInSubtreeOf passes "ReassignCategoryToADifferentParent", so a logged text may come from a
// helper further down.
QString kyCatPrefix(const char* operation)
{
    return QStringLiteral("DB_ERROR: Ky_TBL_Categories::%1( )->").arg(QLatin1String(operation));
}

// Sets the text, reports it and gives it back to throw.
QString kyCatFail(const char* operation, const char* reason)
{
    // The text is reported here at once, so a caller that only stores or returns it has nothing
    // more to log. Some callers ignore the result and use the call purely for the report.
    const QString text = kyCatPrefix(operation) + QLatin1String(reason);
    kyDbReport(text);
    return text;
}

// Fields are appended, so the order of the calls is the order in which a statement receives its
// parameters. Swapping two integers still gives a record of the right types, and nothing here
// would notice.
void kyAddInt(KyRecord& record, int value)
{
    KyField field('i');
    field.SetValueIntField(value);
    record.AddField(field);
}

void kyAddString(KyRecord& record, const QString& value)
{
    KyField field('s');
    field.SetValueStringField(value);
    record.AddField(field);
}

// Builds a parameter record in one expression; kyInts({targetIndex, child}) gives two integer
// fields in that order. String parameters are appended afterwards with kyAddString, which is why
// mixed records are put together in several steps.
KyRecord kyInts(std::initializer_list<int> values)
{
    KyRecord record;
    for (int v : values)
        kyAddInt(record, v);
    return record;
}

// Whether the recordset is one row of one integer column of that name.
bool kyIsSingleInt(KyRecordset& rows, const char* name)
{
    // The tests run from left to right and stop at the first failure, so names.first() is reached
    // only after the field count is known to be 1. A failed property read also counts as a
    // mismatch.
    unsigned int rowCount = 0, fieldCount = 0;
    QString types, text;
    QStringList names;
    return rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text) && rowCount == 1 && fieldCount == 1
        && types == QLatin1String("i") && names.first() == QLatin1String(name);
}

// Whether the recordset is one whole category row.
bool kyIsCategoryRow(KyRecordset& rows)
{
    // The order of this list is what the rest of the code relies on when it reads by position:
    // column 1 is active, 2 is deleted and 5 is parentIndex. A change in the columns of the table
    // must be made here, in the type string below and at those reads together.
    static const QStringList columns = {QStringLiteral("index"), QStringLiteral("active"), QStringLiteral("deleted"),
                                        QStringLiteral("icon"), QStringLiteral("name"), QStringLiteral("parentIndex"),
                                        QStringLiteral("storeName")};
    unsigned int rowCount = 0, fieldCount = 0;
    QString types, text;
    QStringList names;
    return rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text) && rowCount == 1 && fieldCount == 7
        && types == QLatin1String("iiiisis") && names == columns;
}

// Holds the database lock for a scope.
class KyCatLock
{
public:
    // The pointer is used without a test, so a caller has to rule out null before it builds the
    // lock. The result of locking is not looked at.
    explicit KyCatLock(Ky_DB_BaseClass* db)
        : m_db(db)
    {
        QString text;
        m_db->B_LockDatabase(text);
    }
    // Runs on every way out of the scope, a throw included, so the early returns and exceptions in
    // the methods below need no unlock of their own.
    ~KyCatLock()
    {
        QString text;
        m_db->B_UnlockDatabase(text);
    }
    // A copy would unlock a second time for a single lock.
    KyCatLock(const KyCatLock&) = delete;
    KyCatLock& operator=(const KyCatLock&) = delete;

private:
    Ky_DB_BaseClass* m_db;
};

// One warning per walk that hits the depth bound, which only a cycle in the table reaches.
QString kyDepthFail(const char* operation)
{
    // The text is handed back whether or not an application object exists to take the warning, so
    // the caller can still return it as its error.
    const QString text = kyCatPrefix(operation)
        + QStringLiteral("The parent chain is longer than %1 levels; the categories form a cycle").arg(Ky_TBL_Categories::MaxDepth);
    if (kyApp)
        kyApp->warning(text);
    return text;
}

} // namespace

// A virtual call in a constructor resolves to the class being constructed, so this reaches the
// SetTableName of this class even if a further class derives from it.
Ky_TBL_Categories::Ky_TBL_Categories()
{
    SetTableName(QStringLiteral("Categories"));
}

Ky_TBL_Categories::~Ky_TBL_Categories() = default;

void Ky_TBL_Categories::SetTableName(QString name)
{
    B_SetTableName(name);
}

// Has to run before the other operations: until then the inherited pointer is null, and they fail
// on their NoDatabase test. A null argument is thrown to the caller as a QString, not returned as
// an error.
void Ky_TBL_Categories::SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db)
{
    B_SetDatabaseOrThrow(db, kyCatPrefix("SetTheDatabaseClassObjectPointer"));
}

// The null test must come first, since the second half calls through the pointer.
bool Ky_TBL_Categories::NoDatabase() const
{
    return !m_db || m_db->B_IsDBConnectionPointerNULL();
}

// Appends ten integers to whatever the record already holds, so the caller adds its own parameters
// first. The first four are two pairs: active without inactive gives 1, 1, both give 1, 0, and not
// deleted without deleted gives 0, 0. The last six are the low and high bounds of the three index
// ranges, with -1, -1 for a range that is not wanted, as no category index is negative.
bool Ky_TBL_Categories::PopulateFullyQualifiedSQLParameters(KyRecord& record, bool includeActive, bool includeInactive,
                                                             bool includeDeleted, bool includeNotDeleted,
                                                             bool storeRange, bool paneRange, bool userRange,
                                                             QString& error)
{
    error.clear();
    try {
        for (int v : {includeActive ? 1 : 0, includeInactive ? 0 : 1, includeDeleted ? 1 : 0, includeNotDeleted ? 0 : 1,
                      storeRange ? 0 : -1, storeRange ? 9999 : -1, paneRange ? 10000 : -1, paneRange ? 99999 : -1,
                      userRange ? 100000 : -1, userRange ? 199999 : -1})
            kyAddInt(record, v);
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        error = kyCatFail("PopulateCategoryTableQualifyingParameters", "Unknown, unhandled exception caught");
        return false;
    }
}

// --- Adding ---

bool Ky_TBL_Categories::AddUserCategory(int& newIndex, bool active, bool deleted, int icon, QString& name,
                                        int parentIndex, QString& error)
{
    // The false picks the user range, 100000 to 199999; the content pane variant below passes true
    // for 10000 to 99999.
    return AddInRange("AddUserCategory", false, newIndex, active, deleted, icon, name, parentIndex, error);
}

bool Ky_TBL_Categories::AddKSContentPaneCategory(int& newIndex, bool active, bool deleted, int icon, QString& name,
                                                 int parentIndex, QString& error)
{
    return AddInRange("AddKSContentPaneCategory", true, newIndex, active, deleted, icon, name, parentIndex, error);
}

// The boundary between the throwing steps and callers that expect a bool. A QString was reported
// where it was thrown and is just copied, while anything else is reported here. After a failure
// newIndex is -1, so a stale value cannot be taken for a new category.
bool Ky_TBL_Categories::AddInRange(const char* operation, bool paneRange, int& newIndex, bool active, bool deleted,
                                   int icon, const QString& name, int parentIndex, QString& error)
{
    error.clear();
    try {
        // The name is passed twice, the second time as the store name. The two range flags are
        // opposites, which satisfies the rule of exactly one range in ValidateMethodArguments.
        AddCategory(newIndex, active, deleted, icon, name, parentIndex, name, false, paneRange, !paneRange);
        error = QStringLiteral("Success");
        return true;
    } catch (const QString& text) {
        error = text;
    } catch (...) {
        error = kyCatFail(operation, "Unknown, unhandled exception caught");
    }
    newIndex = -1;
    return false;
}

// Runs the checks, picks an index and inserts, all under one lock, so that another user of the
// lock cannot take the same name or index between the check and the insert. Failures leave as
// exceptions.
void Ky_TBL_Categories::AddCategory(int& newIndex, bool active, bool deleted, int icon, const QString& name,
                                    int parentIndex, const QString& storeName, bool storeRange, bool paneRange,
                                    bool userRange)
{
    newIndex = -1;
    // Tested before the lock is built, because the lock calls through this pointer. The NoDatabase
    // test under the lock then covers a connection that is closed.
    if (!m_db)
        throw kyCatFail("AddCategory", "Database operation attempted with a NULL database pointer");
    KyCatLock lock(m_db);
    try {
        if (NoDatabase())
            throw kyCatFail("AddCategory", "Database operation attempted with a NULL database pointer");
        ValidateMethodArguments(icon, name, parentIndex, storeRange, paneRange, userRange);
        MakeCertainThatTheParentCategoryExists(parentIndex);
        MakeCertainThatTheCategoryNameDoesNotAlreadyExistAsAChildOfThisParent(
            name, parentIndex, "MakeCertainThatTheCategoryNameDoesNotAlreadyExistAsAChildOfThisParent");
        const int index = CreateNewCategoryIndex(paneRange);
        AddNewCategoryRecordToTheDatabase(index, active, deleted, icon, name, parentIndex, storeName);
        // Set after the insert has succeeded, so the caller sees an index only when its row was
        // written.
        newIndex = index;
    } catch (const QString& text) {
        kyDbReport(text);
        // Passes on the same QString object, which AddInRange catches by type to keep its text.
        throw;
    }
}

// Throws at the first rule that is broken, so the text names one problem even when there are
// several. The name is measured in QString units: 255 pass, 256 do not.
void Ky_TBL_Categories::ValidateMethodArguments(int icon, const QString& name, int parentIndex, bool storeRange,
                                                bool paneRange, bool userRange)
{
    const char* op = "ValidateMethodArguments";
    if (icon < 0)
        throw kyCatFail(op, "The CategoryIcon argument is less than 0");
    if (name.isEmpty())
        throw kyCatFail(op, "The Name argument is empty");
    if (name.size() > 255)
        throw kyCatFail(op, "The Name argument exceeds 255 characters");
    if (parentIndex < 0)
        throw kyCatFail(op, "The ParentCategoryIndex argument is not zero or greater than zero");
    // Each flag counts as 0 or 1, so a sum of 1 means exactly one range: false, true, false gives
    // 1, while two flags set give 2 and are refused.
    if (int(storeRange) + int(paneRange) + int(userRange) != 1)
        throw kyCatFail(op, "Exactly one of the 3 category ranges was not selected");
}

// Parents 0 and 1 are accepted without a read. They are the fixed rows, "Unassigned" and the root,
// that the store import puts in place. Any other parent must be alive all the way up to the root.
void Ky_TBL_Categories::MakeCertainThatTheParentCategoryExists(int parentIndex)
{
    if (parentIndex == 0 || parentIndex == 1)
        return;
    QString error;
    if (!DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(parentIndex, error)) {
        // Reported here because the check can fail with "No records found", a text that
        // IsTheOnlyRecord does not report itself.
        kyDbReport(error);
        throw error;
    }
}

// Counts the rows with this name below this parent and throws unless there are none. The operation
// is a parameter so that the text names the caller's task, as RenameCategory does. The index of
// the category is not part of the query, so renaming a category to the name it already has is
// refused too.
void Ky_TBL_Categories::MakeCertainThatTheCategoryNameDoesNotAlreadyExistAsAChildOfThisParent(const QString& name,
                                                                                             int parentIndex,
                                                                                             const char* operation)
{
    KyRecord parameters;
    // The name and the parent must come before the ten qualifiers, which are appended after them.
    // Those ask for active rows that are not deleted, in all three ranges: 1, 1, 0, 0, 0, 9999,
    // 10000, 99999, 100000, 199999.
    kyAddString(parameters, name);
    kyAddInt(parameters, parentIndex);
    QString error;
    PopulateFullyQualifiedSQLParameters(parameters, true, false, false, true, true, true, true, error);
    KyRecordset rows;
    if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_CountWhere_nameAnd_parentIndexQualified, rows, parameters,
                                    error)
        || !kyIsSingleInt(rows, "COUNT(*)"))
        throw kyCatFail(operation, "The RowCount query failed to return exactly one row");
    if (rows.i(0, 0) != 0)
        throw kyCatFail(operation, "The specified category name with the specified parent already exists");
}

// Takes the number after the highest index in the range, so a gap left below it is not filled. The
// caller must hold the lock until the row is inserted, or two callers could get the same number.
int Ky_TBL_Categories::CreateNewCategoryIndex(bool paneRange)
{
    const int low = paneRange ? 10000 : 100000;
    const int high = paneRange ? 99999 : 199999;
    // The range that is not wanted is given as -1, -1, so its rows do not raise the maximum.
    // Without that, one user category at 100000 would make the pane range look exhausted.
    KyRecord parameters = paneRange ? kyInts({10000, 99999, -1, -1}) : kyInts({-1, -1, 100000, 199999});
    KyRecordset rows;
    QString error;
    if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_MaxIndexInRanges, rows, parameters, error)
        || !kyIsSingleInt(rows, "MAX([index])"))
        throw kyCatFail("CreateNewCategoryIndex", "The database read to find the highest category index failed");
    const int highest = rows.i(0, 0);
    // A result below the range means that it holds no category yet, so numbering starts at 10000
    // or 100000.
    if (highest < low)
        return low;
    // For the pane range a highest index of 10004 gives 10005, but 99999 stops here, since 100000
    // already belongs to the user categories.
    if (highest >= high)
        throw kyCatFail("CreateNewCategoryIndex", "The category index range is exhausted");
    return highest + 1;
}

// Checks the values once more before they are written, independent of ValidateMethodArguments, and
// throws the text of the first one that fails. The index must be above 0 here, whereas the import
// writes its row 0 by another path.
void Ky_TBL_Categories::AddNewCategoryRecordToTheDatabase(int index, bool active, bool deleted, int icon,
                                                          const QString& name, int parentIndex,
                                                          const QString& storeName)
{
    const char* op = "AddNewCategoryRecordToTheDatabase";
    if (index <= 0)
        throw kyCatFail(op, "Invalid /index/ field value");
    if (icon < 0)
        throw kyCatFail(op, "Invalid /Icon/ field value");
    if (name.isEmpty())
        throw kyCatFail(op, "Invalid /name/ field value");
    if (parentIndex < 0)
        throw kyCatFail(op, "Invalid /parentIndex/ field value");
    // The record is filled in the column order of the table: index, active, deleted, icon, name,
    // parentIndex, storeName. The two strings fall between and after the integers, so the record
    // cannot be built by kyInts alone.
    KyRecord parameters = kyInts({index, active ? 1 : 0, deleted ? 1 : 0, icon});
    kyAddString(parameters, name);
    kyAddInt(parameters, parentIndex);
    kyAddString(parameters, storeName);
    KyRecordset rows;
    QString error;
    if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_INSERT, rows, parameters, error)) {
        // The executor's own text goes in front, so the reason for the failure is kept next to the
        // name of the operation.
        const QString text = error + kyCatPrefix(op) + QStringLiteral("The INSERT record call failed");
        kyDbReport(text);
        throw text;
    }
}

// --- Existence and the alive check ---

bool Ky_TBL_Categories::IsTheOnlyRecord(SSL::eSQLStatementId count, int index, const char* operation, bool walk,
                                        QString& error)
{
    // Shared by the two existence checks, which differ in the count statement and in whether the
    // parents are walked. A count of 1 passes, 0 is an ordinary "No records found" without a
    // report, and anything else is reported as a failure.
    try {
        if (NoDatabase()) {
            error = kyCatFail(operation, "Database operation attempted with a NULL database pointer");
            return false;
        }
        KyCatLock lock(m_db);
        KyRecord parameters = kyInts({index});
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(count, rows, parameters, error) || !kyIsSingleInt(rows, "COUNT(*)")) {
            error = kyCatFail(operation, "The rowcount read did not produce the expected results");
            return false;
        }
        const int found = rows.i(0, 0);
        if (found == 0) {
            error = QStringLiteral("No records found");
            return false;
        }
        if (found != 1) {
            error = kyCatFail(operation, "A single record with this /index/ field does not exist");
            return false;
        }
        // The lock taken above is still held during the walk, so the count and the parents are
        // read from the same state of the table. The walk sets the error text itself.
        if (walk && !DoThisRecordsParentsExist_ActiveAndNotDeleted(index, error))
            return false;
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        error = kyCatFail(operation, "Unknown, unhandled exception caught");
        return false;
    }
}

bool Ky_TBL_Categories::DoesThisRecordExist(int index, QString& error)
{
    error.clear();
    return IsTheOnlyRecord(SSL::TBL_Categories_SELECT_CountWhere_index, index, "DoesThisRecordExist", false, error);
}

// For the root the error text stays empty instead of "Success", so a caller has to go by the
// return value and not by the text.
bool Ky_TBL_Categories::DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(int index, QString& error)
{
    error.clear();
    // The root is alive by definition; no statement excludes it from that.
    if (index == 1)
        return true;
    return IsTheOnlyRecord(SSL::TBL_Categories_SELECT_CountAliveWhere_index, index,
                           "DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted", true, error);
}

// Starts with the record itself and climbs through parentIndex until it reaches 1, which is not
// read. With 100003 below 10002 below the root it reads two rows, 100003 and 10002. The first row
// that is missing, inactive or deleted ends the walk with its own text, which is left for the
// caller to report.
bool Ky_TBL_Categories::DoThisRecordsParentsExist_ActiveAndNotDeleted(int index, QString& error)
{
    const char* op = "DoThisRecordsParentsExist_ActiveAndNotDeleted";
    const QString prefix = kyCatPrefix(op);
    for (int depth = 0; index != 1; ++depth) {
        if (depth >= MaxDepth) {
            error = kyDepthFail(op);
            return false;
        }
        // Taken anew for each level, which works under a caller's lock because the database lock
        // is recursive. IsTheOnlyRecord relies on that.
        KyCatLock lock(m_db);
        KyRecord parameters = kyInts({index});
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_StarWhere_index, rows, parameters, error)
            || rows.IsEmpty()) {
            error = prefix + QStringLiteral("A record in the family heirarchy does not exist");
            return false;
        }
        if (!kyIsCategoryRow(rows)) {
            error = prefix + QStringLiteral("Recordset properties are unseemly");
            return false;
        }
        if (rows.i(0, 1) == 0) {
            error = prefix + QStringLiteral("There is an inactive record in the record family hierarchy");
            return false;
        }
        if (rows.i(0, 2) == 1) {
            error = prefix + QStringLiteral("There is a logically deleted record in the record family hierarchy");
            return false;
        }
        // Column 5 is the parent, which the next round checks in the same way.
        index = rows.i(0, 5);
    }
    return true;
}

// --- Renaming and moving ---

bool Ky_TBL_Categories::RenameCategory(Ky_DB_Content& database, int index, QString& newName, QString& error)
{
    error.clear();
    const char* op = "RenameCategory";
    try {
        if (NoDatabase()) {
            error = kyCatFail(op, "Database operation attempted with a NULL database pointer");
            return false;
        }
        KyCatLock lock(m_db);
        // Under the same lock as the update below, so the category cannot be deleted or moved in
        // between by another user of the lock.
        if (!DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(index, error))
            return false;
        KyRecord parameters = kyInts({index});
        KyRecordset rows;
        if (!database.executor->ExecuteSQL(SSL::TBL_Categories_SELECT_StarWhere_index, rows, parameters, error)
            || !kyIsCategoryRow(rows)) {
            error = kyCatFail(op, "Recordset properties contained unexpected values");
            return false;
        }
        if (rows.i(0, 1) == 1 && rows.i(0, 2) == 0)
            MakeCertainThatTheCategoryNameDoesNotAlreadyExistAsAChildOfThisParent(newName, rows.i(0, 5), op);
        KyRecord update;
        // The new name comes first and the index second, the reverse of how the arguments are
        // passed to this method.
        kyAddString(update, newName);
        kyAddInt(update, index);
        // An update that changes no row (the fixed rows) is no rename either.
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_UPDATE_name, rows, update, error)
            || m_db->executor->GetLastChangeCount() == 0) {
            error = kyCatFail(op, "The UPDATE record method call failed");
            return false;
        }
        error = QStringLiteral("Success");
        return true;
    } catch (const QString& text) {
        // The name check throws a text that is already reported, so it is returned unchanged
        // instead of being replaced by the general message below.
        error = text;
        return false;
    } catch (...) {
        error = kyCatFail(op, "Unknown, unhandled exception caught");
        return false;
    }
}

// Climbs from the candidate towards the root and looks for the index on the way, which needs one
// read per level instead of a search through all descendants. With 30 below 20 below 10, asking
// whether 30 is under 10 visits 30, 20 and 10 and gives true. A category counts as part of its own
// subtree. The caller must hold the lock.
bool Ky_TBL_Categories::IsInSubtreeOf(int candidate, int index, QString& error)
{
    for (int depth = 0; candidate != 1; ++depth) {
        if (candidate == index)
            return true;
        if (depth >= MaxDepth) {
            // A chain that never ends is treated as reaching the category: refusing is the safe side.
            error = kyDepthFail("ReassignCategoryToADifferentParent");
            return true;
        }
        KyRecord parameters = kyInts({candidate});
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_StarWhere_index, rows, parameters, error)
            || !kyIsCategoryRow(rows))
            return false;
        candidate = rows.i(0, 5);
    }
    return false;
}

// Hanging a category below one of its own descendants would cut that branch off from the root and
// close a cycle, so the new parent is tested first. The lock spans the test and the update, which
// keeps the tree from changing in between.
bool Ky_TBL_Categories::ReassignCategoryToADifferentParent(int index, int newParentIndex, QString& error)
{
    error.clear();
    const char* op = "ReassignCategoryToADifferentParent";
    try {
        if (NoDatabase()) {
            error = kyCatFail(op, "Database operation attempted with a NULL database pointer");
            return false;
        }
        KyCatLock lock(m_db);
        if (!DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(index, error))
            return false;
        // Takes the text of the walk, which is not passed on: the caller gets the one message
        // about moving below a descendant.
        QString walk;
        if (IsInSubtreeOf(newParentIndex, index, walk)) {
            error = kyCatFail(op, "A category cannot be moved below itself or one of its descendants");
            return false;
        }
        // The value to set comes first and the row to change second. Both are integers, so a swap
        // would move the wrong category without an error.
        KyRecord parameters = kyInts({newParentIndex, index});
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_UPDATE_parentIndexWhere_index, rows, parameters, error)) {
            error = kyCatFail(op, "The UPDATE record method call failed");
            return false;
        }
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        error = kyCatFail(op, "Unknown, unhandled exception caught");
        return false;
    }
}

// --- Deleting ---

bool Ky_TBL_Categories::CompileAListOfCategoryIndexesForRecordDeletion(int index, QList<int>& list, int depth,
                                                                        QString& error)
{
    // Appends the descendants of the index to the list but not the index itself, which the caller
    // adds. For 10 with children 11 and 12, and 13 below 11, the list becomes 11, 12, 13.
    if (depth >= MaxDepth) {
        error = kyDepthFail("CompileAListOfCategoryIndexesForRecordDeletion");
        return false;
    }
    // The parent is followed by the ten qualifiers in the order of
    // PopulateFullyQualifiedSQLParameters: active, not deleted, all three ranges. The store range
    // starts at 2 instead of 0, which keeps the fixed rows 0 and 1 off the list.
    KyRecord parameters = kyInts({index, 1, 1, 0, 0, 2, 9999, 10000, 99999, 100000, 199999});
    KyRecordset rows;
    if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_indexWhere_parentIndexQualified, rows, parameters, error))
        return false;
    // Collected apart from the list because the recursion below appends to the list, and a loop
    // over a list that grows would run on invalid iterators.
    QList<int> children;
    for (const KyRecord& row : rows.GetRows()) {
        const int child = row.GetFieldValueIntAt(0);
        // A category listed already (a cycle in the table) is not walked twice.
        if (child != index && !list.contains(child))
            children << child;
    }
    list << children;
    for (int child : std::as_const(children)) {
        if (!CompileAListOfCategoryIndexesForRecordDeletion(child, list, depth + 1, error))
            return false;
    }
    return true;
}

// Marks the rows one by one and stops at the first failure, with the earlier ones already marked.
// It therefore has to run inside a transaction, as it does for both deleting and merging.
bool Ky_TBL_Categories::LogicallyDeleteRecordsFromTheCategoriesTable(const QList<int>& list, QString& error)
{
    for (int entry : list) {
        KyRecordset rows;
        if (entry != 0 && entry != 1) {
            // An older deleted twin of the entry (same active value, name and parent) would clash
            // with it on the unique index once it is marked; its links went when it was deleted.
            KyRecord twin = kyInts({entry});
            if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_DELETE_DeletedTwinOf_index, rows, twin, error)) {
                error = kyCatFail("LogicallyDeleteRecordsFromTheCategoriesTable", "The DELETE records loop experienced a failure");
                return false;
            }
        }
        KyRecord parameters = kyInts({entry});
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_UPDATE_deletedOn, rows, parameters, error)) {
            error = kyCatFail("LogicallyDeleteRecordsFromTheCategoriesTable", "The DELETE records loop experienced a failure");
            return false;
        }
    }
    return true;
}

// Removes the links between the listed categories and their content. It also stops halfway on a
// failure and relies on the caller's transaction to undo the rest.
bool Ky_TBL_Categories::DeleteRecordsFromTheCategoriesContentTable(const QList<int>& list, QString& error)
{
    for (int entry : list) {
        KyRecordset rows;
        KyRecord parameters = kyInts({entry});
        if (!m_db->executor->ExecuteSQL(SSL::TBL_CategoriesContent_DELETE_Where_categoryIndex, rows, parameters, error)) {
            error = kyCatFail("DeleteRecordsFromTheCategoriesContentTable", "The DELETE records loop experienced a failure");
            return false;
        }
    }
    return true;
}

// A failed rollback is reported and nothing more, so the caller's error text keeps the reason why
// the rollback was needed.
void Ky_TBL_Categories::RollbackTransaction()
{
    QString text;
    if (!m_db->executor->Execute_ROLLBACK_TRANSACTION(text))
        kyDbReport(text);
}

// Runs the steps between begin and commit while holding the lock. A step signals failure by
// returning false with its text in the argument, and that text reaches the caller unchanged after
// the rollback. On success the text is replaced by "Success", so whatever the steps leave in it is
// lost.
bool Ky_TBL_Categories::RunInTransaction(const char* operation, const std::function<bool(QString&)>& steps,
                                         QString& error)
{
    error.clear();
    // Declared outside the try block so that the handler can see it. It keeps a failure before the
    // transaction began from causing a rollback.
    bool begun = false;
    try {
        if (NoDatabase()) {
            error = kyCatFail(operation, "Database operation attempted with a NULL database pointer");
            return false;
        }
        KyCatLock lock(m_db);
        if (!m_db->executor->Execute_BEGIN_TRANSACTION(error)) {
            kyDbReport(error);
            error = kyCatPrefix(operation) + QStringLiteral("Begin Transaction call failed");
            return false;
        }
        begun = true;
        if (!steps(error)) {
            RollbackTransaction();
            return false;
        }
        if (!m_db->executor->Execute_COMMIT_TRANSACTION(error)) {
            // The executor's text is reported before it is overwritten by the general message that
            // the caller receives.
            kyDbReport(error);
            RollbackTransaction();
            error = kyCatPrefix(operation) + QStringLiteral("COMMIT_TRANSACTION call failed");
            return false;
        }
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        // A step that throws must not leave the transaction open for whatever runs next.
        if (begun)
            RollbackTransaction();
        error = kyCatFail(operation, "Unknown, unhandled exception caught");
        return false;
    }
}

// Marks a category and its active descendants as deleted and removes their content links, as one
// transaction. The alive check runs inside the transaction too, so the list is built from the
// state that was checked.
bool Ky_TBL_Categories::LogicallyDeleteCategory(int index, QString& error)
{
    return RunInTransaction("LogicallyDeleteCategory", [this, index](QString& text) {
        if (!DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(index, text))
            return false;
        QList<int> list;
        bool ok = CompileAListOfCategoryIndexesForRecordDeletion(index, list, 0, text);
        if (ok) {
            // The category goes last, after its descendants: with the example of 10 above, the
            // rows are marked in the order 11, 12, 13, 10.
            list << index;
            ok = LogicallyDeleteRecordsFromTheCategoriesTable(list, text)
                && DeleteRecordsFromTheCategoriesContentTable(list, text);
        }
        if (!ok)
            kyDbReport(text);
        return ok;
    }, error);
}

// --- Merging ---

bool Ky_TBL_Categories::MergeCategory(int sourceIndex, int targetIndex, QString& error)
{
    // Makes the checks that need the whole tree once, then leaves the work to the recursive
    // MergeInto. Returning false anywhere in the steps undoes all of the merge, including the
    // levels already finished.
    const char* op = "MergeCategory";
    return RunInTransaction(op, [this, op, sourceIndex, targetIndex](QString& text) {
        if (sourceIndex == 1) {
            text = kyCatFail(op, "The root category cannot be merged into another");
            return false;
        }
        if (!DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(sourceIndex, text))
            return false;
        // Targets 0 and 1 are the fixed rows and are accepted without the alive check, as they are
        // for a new parent.
        if (targetIndex != 0 && targetIndex != 1
            && !DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(targetIndex, text))
            return false;
        QString walk;
        // The equality test covers the fixed rows as well, while the walk is left out for them,
        // since it is meant for targets further down the tree.
        if (targetIndex == sourceIndex || (targetIndex > 1 && IsInSubtreeOf(targetIndex, sourceIndex, walk))) {
            text = kyCatFail(op, "A category cannot be merged into itself or one of its descendants");
            return false;
        }
        if (!MergeInto(sourceIndex, targetIndex, 0, text)) {
            kyDbReport(text);
            return false;
        }
        return true;
    }, error);
}

// Merges one level: it marks the source deleted, hands its links to the target and then goes
// through its children. A child whose name is free below the target is moved there with its whole
// branch; one that has a counterpart is merged into it by a recursive call. Must run inside a
// transaction, since a failure leaves the earlier steps done.
bool Ky_TBL_Categories::MergeInto(int sourceIndex, int targetIndex, int depth, QString& error)
{
    const char* op = "MergeCategory";
    if (depth >= MaxDepth) {
        error = kyDepthFail(op);
        return false;
    }
    // The source is marked deleted first, so that a child of the same name can take its place
    // below the target without clashing with it.
    if (!LogicallyDeleteRecordsFromTheCategoriesTable({sourceIndex}, error))
        return false;
    KyRecordset rows;
    // The two records hold the same numbers in opposite order, because the delete takes the source
    // first and the update takes the new category first. Links that both categories have are
    // removed from the source before the rest are moved, so that content linked to both ends up
    // with one link.
    KyRecord shared = kyInts({sourceIndex, targetIndex});
    KyRecord moved = kyInts({targetIndex, sourceIndex});
    if (!m_db->executor->ExecuteSQL(SSL::TBL_CategoriesContent_DELETE_Where_categoryIndexAnd_contentIndexIn_categoryIndex,
                                    rows, shared, error)
        || !m_db->executor->ExecuteSQL(SSL::TBL_CategoriesContent_UPDATE_categoryIndexWhere_categoryIndex, rows, moved,
                                       error)) {
        error = kyCatPrefix(op) + QStringLiteral("Moving the links failed: ") + error;
        return false;
    }
    KyRecord parent = kyInts({sourceIndex});
    KyRecordset children;
    if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_index_active_nameWhere_parentIndexNotDeleted_OrderBy_index_ASC,
                                    children, parent, error)) {
        error = kyCatPrefix(op) + QStringLiteral("Listing the children failed: ") + error;
        return false;
    }
    const QList<KyRecord> list = children.GetRows();
    for (const KyRecord& row : list) {
        const int child = row.GetFieldValueIntAt(0);
        // A row that is its own parent lists itself as a child; it is already being merged, so it
        // is passed over.
        if (child == sourceIndex)
            continue;
        // Moving the target below itself would cut it off from the root, so the merge fails here
        // and the transaction is rolled back.
        if (child == targetIndex) {
            error = kyCatPrefix(op) + QStringLiteral("A category cannot be merged into one of its descendants");
            return false;
        }
        // The active value is part of the match, so an inactive child is not merged into an active
        // one of the same name. The three values are the ones the unique index compares.
        KyRecord match = kyInts({targetIndex, row.GetFieldValueIntAt(1)});
        kyAddString(match, row.GetFieldValueStringAt(2));
        KyRecordset twin;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_indexWhere_parentIndexAnd_activeAnd_nameNotDeleted,
                                        twin, match, error)) {
            error = kyCatPrefix(op) + QStringLiteral("Looking for a child of the same name failed: ") + error;
            return false;
        }
        if (!twin.IsEmpty() && twin.i(0, 0) != child) {
            // If 10 is merged into 20 and both have a child "Maps", 11 and 21, this call merges 11
            // into 21. Row 11 is marked deleted there and keeps its old parent, hence the continue
            // past the move below.
            if (!MergeInto(child, twin.i(0, 0), depth + 1, error))
                return false;
            continue;
        }
        KyRecord reparent = kyInts({targetIndex, child});
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_UPDATE_parentIndexWhere_index, rows, reparent, error)) {
            error = kyCatPrefix(op) + QStringLiteral("Moving a child failed: ") + error;
            return false;
        }
    }
    return true;
}

// --- New content ---

bool Ky_TBL_Categories::GetAllCategoriesWithNewContent2(QList<int>& indices, int entry, QString& error)
{
    // Appends the ancestors of the entry to the list, leaving out the entry itself and the root.
    // With 30 below 20 below 10 below the root, entry 30 adds 20 and 10. Ancestors shared by
    // several entries are added again; the caller removes the repeats.
    const char* op = "GetAllCategoriesWithNewContent2";
    for (int depth = 0; entry != 1; ++depth) {
        if (depth >= MaxDepth) {
            // The walk ends here; what was found so far stands.
            kyDepthFail(op);
            return true;
        }
        KyRecord parameters = kyInts({entry});
        KyRecordset rows;
        QString text;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_SELECT_StarAliveWhere_index, rows, parameters, text)
            || rows.IsEmpty()) {
            // A link to a category that is gone or switched off is reported but is no failure, so
            // one such entry does not spoil the result for the others. The entry itself stays in
            // the caller's list.
            kyDbReport(kyCatPrefix(op) + QStringLiteral("Category record inactive, deleted, or missing /Category->%1/").arg(entry));
            return true;
        }
        if (!kyIsCategoryRow(rows)) {
            error = kyCatFail(op, "Unexpected recordset properties encountered");
            return false;
        }
        const int parent = rows.i(0, 5);
        if (parent == 1)
            return true;
        indices << parent;
        entry = parent;
    }
    return true;
}

// Collects the categories that have content marked as new, together with their ancestors, so that
// a parent shows up when something below it is new. No new content at all is a success with an
// empty list.
bool Ky_TBL_Categories::GetAllCategoriesWithNewContent(QList<int>& indices, QString& error)
{
    error.clear();
    indices.clear();
    const char* op = "GetAllCategoriesWithNewContent";
    try {
        if (NoDatabase()) {
            error = kyCatFail(op, "Database operation attempted with a NULL database pointer");
            return false;
        }
        KyCatLock lock(m_db);
        KyRecord none;
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_CategoriesContent_SELECT_StarWhere_newOn_OrderBy_categoryIndex_ASC, rows,
                                        none, error))
            return false;
        if (rows.IsEmpty()) {
            error = QStringLiteral("Success");
            return true;
        }
        unsigned int rowCount = 0, fieldCount = 0;
        QString types, text;
        QStringList names;
        if (!rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text) || fieldCount != 3
            || types != QLatin1String("iii")
            || names != QStringList{QStringLiteral("categoryIndex"), QStringLiteral("contentIndex"), QStringLiteral("new")}) {
            error = kyCatFail(op, "Invalid recordset properties encountered");
            return false;
        }
        for (unsigned int r = 0; r < rowCount; ++r)
            indices << rows.i(r, 0);
        // A copy, because the calls in the loop append to indices while it runs. The appended
        // ancestors need no walk of their own: the walk that added them goes on upwards.
        const QList<int> found = indices;
        for (int entry : found) {
            if (!GetAllCategoriesWithNewContent2(indices, entry, error))
                return false;
        }
        // Keeps the first occurrence and its place. Links in 20, 20 and 30, with 30 below 20 and
        // 20 below the root, give 20, 20, 30, 20 after the walks and 20, 30 in the end.
        QList<int> unique;
        QSet<int> seen;
        for (int index : std::as_const(indices)) {
            if (!seen.contains(index)) {
                seen.insert(index);
                unique << index;
            }
        }
        indices = unique;
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        error = kyCatFail(op, "Unknown, unhandled exception caught");
        return false;
    }
}

// --- The store category list ---

void Ky_TBL_Categories::AppendCharactersToString(QString& text, const char* bytes, int count)
{
    // UTF-8 when the bytes are valid UTF-8, else Latin-1, like every text the system reads.
    text += KyTextCodec::decode(QByteArrayView(bytes, count));
}

// Leaves out a line with the flag F or the parent 0 and still returns true, so a skipped line does
// not count as a failure. The root is exempt from both tests.
bool Ky_TBL_Categories::InsertFlatFileRecordIntoCategoriesTable(char flag, int index, int parentIndex,
                                                                const QString& name, QString& error)
{
    if ((flag == 'F' || parentIndex == 0) && index != 1)
        return true;
    KyRecord parameters = kyInts({index, 1, 0, 0});
    kyAddString(parameters, name);
    // The root is stored as its own parent whatever the list says, so its row refers to a row that
    // exists. The walks stop at 1 and do not follow that reference.
    kyAddInt(parameters, index == 1 ? 1 : parentIndex);
    kyAddString(parameters, name);
    KyRecordset rows;
    return m_db->executor->ExecuteSQL(SSL::TBL_Categories_INSERT, rows, parameters, error);
}

namespace {

// A decimal integer as the list writes it: leading blanks and a sign, digits up to the first
// other character, none reading as 0. False for a number beyond the int range.
bool kyReadListNumber(const QByteArray& field, int& value)
{
    int i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\v' || field[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    long long n = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        n = n * 10 + (field[i] - '0');
        // Checked after each digit, which stops a long run of digits well before the long long
        // could overflow. The limit is one above INT_MAX so that -2147483648 gets through: its
        // digits are read as 2147483648 and negated afterwards.
        if (n > (long long)INT_MAX + 1)
            return false;
    }
    if (negative)
        n = -n;
    // Refuses what the loop had to let pass, a 2147483648 without a minus sign.
    if (n > INT_MAX || n < INT_MIN)
        return false;
    value = int(n);
    return true;
}

// The four fields of one line; false for a bad record.
bool kySplitListLine(const QByteArray& line, int& index, char& flag, QByteArray& name, int& parentIndex)
{
    // A line holds at most 999 bytes.
    if (line.size() >= 1000 || line.count('\t') != 3)
        return false;
    // Three tabs were counted above, so there are four fields and the positions 0 to 3 exist. In
    // order they are index, flag, name and parent.
    const QList<QByteArray> fields = line.split('\t');
    if (fields.at(1).size() != 1)
        return false;
    flag = fields.at(1).at(0);
    name = fields.at(2);
    return kyReadListNumber(fields.at(0), index) && kyReadListNumber(fields.at(3), parentIndex);
}

} // namespace

bool Ky_TBL_Categories::ImportStoreCategoriesData(QString& folder, QString& error)
{
    error.clear();
    const char* op = "ImportStoreCategoriesData";
    try {
        if (NoDatabase()) {
            error = kyCatFail(op, "Import-data operation attempted with a NULL database pointer");
            return false;
        }
        KyCatLock lock(m_db);
        // The folder is joined to the file name as it stands, so it has to end with a separator.
        QFile file(folder + QStringLiteral("Categories.txt"));
        QByteArray bytes;
        // A file that cannot be opened leaves the bytes empty, which the test on the first line
        // turns into the "missing" error. An empty file and one that starts with a blank line end
        // the same way.
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        QList<QByteArray> lines = bytes.split('\n');
        // A file that ends with a line feed leaves an empty piece after it, which is no line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray& line : lines) {
            // Takes off the carriage return of a Windows line ending, which would otherwise stay
            // at the end of the last field and count towards the length limit.
            if (line.endsWith('\r'))
                line.chop(1);
        }
        if (lines.isEmpty() || lines.first().isEmpty()) {
            error = kyCatFail(op, "The import-data file is missing");
            return false;
        }
        if (!m_db->executor->Execute_BEGIN_TRANSACTION(error)) {
            error = kyCatFail(op, "BEGIN_TRANSACTION call failed");
            return false;
        }
        // Returns false so that a failure can be written as one return statement. The rollback has
        // a text of its own, so the first reason stays in error even if the rollback fails too.
        auto abort = [&](const QString& text) {
            error = text;
            kyDbReport(error);
            QString rollback;
            if (!m_db->executor->Execute_ROLLBACK_TRANSACTION(rollback))
                kyCatFail(op, "ROLLBACK_TRANSACTION call failed");
            return false;
        };
        // Row 0 is not taken from the list but written here, below the root, with a flag and
        // parent that pass the skip rule of the insert method.
        if (!InsertFlatFileRecordIntoCategoriesTable('T', 0, 1, QStringLiteral("Unassigned"), error))
            return abort(error);
        for (const QByteArray& line : std::as_const(lines)) {
            int index = 0, parentIndex = 0;
            char flag = 0;
            QByteArray nameBytes;
            // A line that cannot be split gives up the whole import, and a blank line between two
            // records counts as one. An insert that fails, further down, is only reported, and the
            // import goes on with the next line.
            if (!kySplitListLine(line, index, flag, nameBytes, parentIndex))
                return abort(kyCatPrefix(op) + QStringLiteral("Bad data record; data importation aborted"));
            QString name;
            AppendCharactersToString(name, nameBytes.constData(), int(nameBytes.size()));
            QString insert;
            if (!InsertFlatFileRecordIntoCategoriesTable(flag, index, parentIndex, name, insert))
                kyCatFail(op, "Record insertion into Categories table failed");
        }
        // Removing a row can turn its children into orphans, which the next pass then finds. If 3
        // is absent, 4 below it goes first and 5 below 4 after that. Lines that were skipped or
        // failed to insert leave such branches behind, and twenty passes follow them down twenty
        // levels.
        for (int pass = 0; pass < 20; ++pass) {
            KyRecord none;
            KyRecordset rows;
            if (!m_db->executor->ExecuteSQL(SSL::TBL_Categories_DELETE_Orphans, rows, none, error))
                return abort(error);
        }
        if (!m_db->executor->Execute_COMMIT_TRANSACTION(error)) {
            error = kyCatFail(op, "COMMIT_TRANSACTION call failed");
            return false;
        }
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        error = kyCatFail(op, "Unknown, unhandled exception caught");
        return false;
    }
}
