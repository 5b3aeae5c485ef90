/*
 * Ties one content database file to its three table objects and runs the operations that concern
 * it as a whole: rebuilding the schema, emptying the tables and importing categories. Construction
 * sets the name and links the executor and the tables to this object; the connection must be
 * opened before any of the three operations, which fail on a null one. Rebuilding and emptying
 * hand their steps to one shared transaction routine, whereas the import takes only the lock here.
 */
#include "content/database/kydbcontent.h"

#include "content/database/kydbreport.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"
#include "content/database/kytblcategories.h"
#include "content/database/kytblcategoriescontent.h"
#include "content/database/kytblcontent.h"

namespace {

const QString kyRecreatePrefix = QStringLiteral("DB_ERROR: Ky_DB_Content::DestroyAndRecreateTheDatabase( )->");
const QString kyTruncatePrefix = QStringLiteral("DB_ERROR: Ky_DB_Content::TruncateAllTables( )->");
const QString kyImportPrefix = QStringLiteral("DB_ERROR: Ky_DB_Content::ImportData( )->");

bool kyContentFail(QString& text, const QString& prefix, const char* reason)
{
    text = prefix + QLatin1String(reason);
    kyDbReport(text);
    return false;
}

} // namespace

Ky_DB_Content::Ky_DB_Content()
{
    SetDatabaseName(QStringLiteral("Content"));
    Init();
}

Ky_DB_Content::Ky_DB_Content(const QString& folder)
{
    // The folder is joined as it stands, so it needs its trailing separator: "lib/" gives
    // "lib/Content", but "lib" gives "libContent".
    SetDatabaseName(folder + QStringLiteral("Content"));
    Init();
}

// The table objects are members, so they are destroyed before the base class deletes the executor.
Ky_DB_Content::~Ky_DB_Content() = default;

void Ky_DB_Content::Init()
{
    executor->SetTheDatabaseClassObjectPointer(this);
    m_categories.reset(new Ky_TBL_Categories);
    m_categories->SetTheDatabaseClassObjectPointer(this);
    m_content.reset(new Ky_TBL_Content);
    m_content->SetTheDatabaseClassObjectPointer(this);
    m_categoriesContent.reset(new Ky_TBL_CategoriesContent);
    m_categoriesContent->SetTheDatabaseClassObjectPointer(this);
}

void Ky_DB_Content::SetDatabaseName(QString name)
{
    B_SetDatabaseName(name);
}

Ky_TBL_Categories* Ky_DB_Content::GetCategoriesTable() const
{
    return m_categories.get();
}

Ky_TBL_Content* Ky_DB_Content::GetContentTable() const
{
    return m_content.get();
}

Ky_TBL_CategoriesContent* Ky_DB_Content::GetCategoriesContentTable() const
{
    return m_categoriesContent.get();
}

// Runs the steps between BEGIN and COMMIT under the process lock, and rolls back when they return
// false or throw. With reportStep true, the step's own text is reported before the general failure
// replaces it; with false, the caller receives the prefix and "Failure" once the rollback has
// succeeded.
bool Ky_DB_Content::RunInTransaction(const QString& prefix, const std::function<bool(QString&)>& steps,
                                     const char* failure, bool reportStep, QString& text)
{
    QString lockText;
    B_LockDatabase(lockText);
    // Declared outside the try block so that the failure path knows whether there is a transaction
    // to roll back; a failed BEGIN leaves none.
    bool begun = false;
    try {
        begun = executor->Execute_BEGIN_TRANSACTION(text);
        if (begun && steps(text)) {
            const bool committed = executor->Execute_COMMIT_TRANSACTION(text);
            B_UnlockDatabase(lockText);
            if (!committed)
                return kyContentFail(text, prefix, "SQLite error: unknown; /COMMIT/");
            text = QStringLiteral("Success");
            return true;
        }
        if (reportStep)
            kyDbReport(text);
    } catch (...) {
        kyDbReport(prefix + QStringLiteral("Unknown, unhandled exception caught"));
    }
    kyContentFail(text, prefix, failure);
    if (begun) {
        // A separate text keeps the rollback's own message from overwriting the failure already
        // stored for the caller.
        QString rollback;
        if (!executor->Execute_ROLLBACK_TRANSACTION(rollback))
            kyContentFail(text, prefix, "SQLite error: unknown; /ROLLBACK/");
        else if (!reportStep)
            text = prefix + QStringLiteral("Failure");
    }
    B_UnlockDatabase(lockText);
    return false;
}

bool Ky_DB_Content::DestroyAndRecreateTheDatabase(QString& text)
{
    text.clear();
    if (B_IsDBConnectionPointerNULL())
        return kyContentFail(text, kyRecreatePrefix,
                             "Destroy and recreate database operation attempted with a NULL database pointer");
    // Each schema text drops its table and index first, so this wipes a filled database too.
    return RunInTransaction(
        kyRecreatePrefix,
        [this](QString& step) {
            // The first failing statement ends the loop, and the rollback then brings back tables
            // already dropped, since schema changes in SQLite are part of the transaction.
            KyRecordset rows;
            for (SSL::eSQLStatementId id : {SSL::TBL_Categories_DestroyAndRecreate,
                                            SSL::TBL_CategoriesContent_DestroyAndRecreate,
                                            SSL::TBL_Content_DestroyAndRecreate}) {
                KyRecord none;
                if (!executor->ExecuteSQL(id, rows, none, step))
                    return false;
            }
            return true;
        },
        "SQLite error: unknown; /DESTROY AND RECREATE THE DATABASE/ failed", true, text);
}

bool Ky_DB_Content::TruncateAllTables(QString& text)
{
    text.clear();
    if (B_IsDBConnectionPointerNULL())
        return kyContentFail(text, kyTruncatePrefix, "Truncate all tables operation attempted with a NULL database pointer");
    return RunInTransaction(
        kyTruncatePrefix,
        [this](QString& step) {
            KyRecordset rows;
            // Every category of the three ranges, whatever its flags; rows beyond them stay.
            KyRecord qualifier;
            // The order counts: four flag values come first, then the bounds 0 to 9999, 10000 to
            // 99999 and 100000 to 199999. A category numbered 200000 is therefore kept.
            for (int v : {1, 0, 1, 0, 0, 9999, 10000, 99999, 100000, 199999}) {
                KyField field('i');
                field.SetValueIntField(v);
                qualifier.AddField(field);
            }
            if (!executor->ExecuteSQL(SSL::TBL_Categories_DELETE_Qualified, rows, qualifier, step))
                return false;
            for (SSL::eSQLStatementId id : {SSL::TBL_CategoriesContent_DELETE_All, SSL::TBL_Content_DELETE_All}) {
                KyRecord none;
                if (!executor->ExecuteSQL(id, rows, none, step))
                    return false;
            }
            return true;
        },
        "SQLite error: unknown; /TruncateAllTables/", false, text);
}

bool Ky_DB_Content::ImportData(QString& folder, QString& text)
{
    text.clear();
    if (B_IsDBConnectionPointerNULL())
        return kyContentFail(text, kyImportPrefix, "/ImportData/ operation attempted with a NULL database pointer");
    QString lockText;
    B_LockDatabase(lockText);
    bool ok = false;
    try {
        // The lock spans the whole import; being recursive, it does not block this thread if the
        // import locks again.
        ok = m_categories->ImportStoreCategoriesData(folder, text);
    } catch (...) {
        ok = false;
    }
    B_UnlockDatabase(lockText);
    // The import's own message gives way to this general one. Nothing is rolled back here, so rows
    // written before the failure may remain.
    if (!ok)
        return kyContentFail(text, kyImportPrefix, "Data importation failed; database contents are uncertain");
    text = QStringLiteral("Success");
    return true;
}
