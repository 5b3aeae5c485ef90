/*
 * Links catalogue content to categories, and refuses a change unless both ends of the link are in
 * order. Each change runs its checks and then one statement under a single lock: first the link
 * itself, then the category with its parent chain, which the categories table answers, then the
 * content row. Unlinking and moving share one routine and differ in the statement, its parameters
 * and the check of the target category. The database pointer must be set before any of this can
 * work.
 */
#include "content/database/kytblcategoriescontent.h"

#include "content/database/kydbcontent.h"
#include "content/database/kydbreport.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"
#include "content/database/kytblcategories.h"

namespace {

QString kyLinkPrefix(const char* operation)
{
    return QStringLiteral("DB_ERROR: Ky_TBL_CategoriesContent::%1( )->").arg(QLatin1String(operation));
}

// Replaces whatever text held, reports it and returns false, so a caller can fail with a single
// return statement.
bool kyLinkFail(QString& text, const QString& prefix, const char* reason)
{
    text = prefix + QLatin1String(reason);
    kyDbReport(text);
    return false;
}

const char* const kyLinkNullConnection = "Database operation attempted with a NULL database pointer";

} // namespace

Ky_TBL_CategoriesContent::Ky_TBL_CategoriesContent()
{
    SetTableName(QStringLiteral("CategoriesContent"));
}

Ky_TBL_CategoriesContent::~Ky_TBL_CategoriesContent() = default;

void Ky_TBL_CategoriesContent::SetTableName(QString name)
{
    B_SetTableName(name);
}

void Ky_TBL_CategoriesContent::SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db)
{
    B_SetDatabaseOrThrow(db, kyLinkPrefix("SetTheDatabaseClassObjectPointer"));
}

// False can mean a missing link, a failed query or an exception; text is what tells them apart.
bool Ky_TBL_CategoriesContent::DoesThisRecordExist(int categoryIndex, int contentIndex, QString& text)
{
    const QString prefix = kyLinkPrefix("DoesThisRecordExist");
    text.clear();
    if (B_NoConnection())
        return kyLinkFail(text, prefix, kyLinkNullConnection);
    try {
        return B_CountIsOne(SSL::TBL_CategoriesContent_SELECT_CountWhere_categoryIndexAnd_contentIndex,
                            IntRecord({categoryIndex, contentIndex}), prefix,
                            "A single record with these /categoryIndex/contentId/ fields does not exist", text);
    } catch (...) {
        return kyLinkFail(text, prefix, "Unknown, unhandled exception caught");
    }
}

// Catches nothing itself: an exception from the categories table reaches the catch block of the
// calling change, which turns it into a failed result.
bool Ky_TBL_CategoriesContent::DoesTheCategoryRecordExist_ActiveAndNotDeleted(Ky_DB_Content& database,
                                                                              int categoryIndex, QString& text)
{
    const QString prefix = kyLinkPrefix("DoesTheCategoryRecordExist_ActiveAndNotDeleted");
    text.clear();
    // Unassigned and the root are always there; the check needs no read for them.
    if (categoryIndex == 0 || categoryIndex == 1) {
        text = QStringLiteral("Success");
        return true;
    }
    // Tested after the two fixed indexes, so those pass even without a connection.
    if (B_NoConnection())
        return kyLinkFail(text, prefix, kyLinkNullConnection);
    if (database.GetCategoriesTable()->DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(categoryIndex,
                                                                                                          text))
        return true;
    // The callers put a fixed reason in place of this text, so the detail is reported before they
    // drop it.
    kyDbReport(text);
    return false;
}

// Uses m_db without testing it, so a caller must have passed the B_NoConnection check first.
bool Ky_TBL_CategoriesContent::DoesTheContentRecordExist(int contentIndex, QString& text)
{
    KyRecord parameters = IntRecord({contentIndex});
    KyRecordset rows;
    // The shape test runs only after a successful query and guards the read of row 0, column 0
    // below.
    if (!m_db->executor->ExecuteSQL(SSL::TBL_Content_SELECT_CountWhere_id, rows, parameters, text)
        || !IsSingleInt(rows)) {
        kyDbReport(text);
        return false;
    }
    if (rows.i(0, 0) != 1)
        return false;
    text = QStringLiteral("Success");
    return true;
}

bool Ky_TBL_CategoriesContent::CreateCategoryContentRelationship(Ky_DB_Content& database, int categoryIndex,
                                                                 int contentIndex, int isNew, QString& text)
{
    const QString prefix = kyLinkPrefix("CreateCategoryContentRelationship");
    text.clear();
    if (B_NoConnection())
        return kyLinkFail(text, prefix, kyLinkNullConnection);
    try {
        // Held until the method returns, so other users of this lock cannot remove the category or
        // the content between the checks and the insert.
        Lock lock(m_db);
        QString step;
        // Here finding the link is the failure. A second row for the pair would raise its count to
        // 2, and DoesThisRecordExist, which wants exactly one, would then deny the link.
        if (DoesThisRecordExist(categoryIndex, contentIndex, step))
            return kyLinkFail(text, prefix, "The specified CategoriesContent record already exists");
        if (!DoesTheCategoryRecordExist_ActiveAndNotDeleted(database, categoryIndex, step))
            return kyLinkFail(text, prefix, "The specified Category record does not exist");
        if (!DoesTheContentRecordExist(contentIndex, step))
            return kyLinkFail(text, prefix, "The specified Content record does not exist");
        KyRecord parameters = IntRecord({categoryIndex, contentIndex, isNew});
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_CategoriesContent_INSERT, rows, parameters, step))
            return kyLinkFail(text, prefix, "INSERT record failed");
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        return kyLinkFail(text, prefix, "Unknown, unhandled exception caught");
    }
}

// The link must be found first because SQL counts an UPDATE or DELETE that matches no row as a
// success, so a wrong pair would come back as "Success". The present category must be alive as
// well: a link under a deleted category is refused, whether it is to be removed or moved.
bool Ky_TBL_CategoriesContent::ChangeExistingLink(Ky_DB_Content& database, const char* operation, int categoryIndex,
                                                  int contentIndex, const int* newCategoryIndex,
                                                  SSL::eSQLStatementId statement, KyRecord parameters,
                                                  const char* failure, QString& text)
{
    const QString prefix = kyLinkPrefix(operation);
    text.clear();
    if (B_NoConnection())
        return kyLinkFail(text, prefix, kyLinkNullConnection);
    try {
        Lock lock(m_db);
        // This check writes straight into text, so its own reason reaches the caller; the later
        // checks write to step and are answered with a fixed reason.
        if (!DoesThisRecordExist(categoryIndex, contentIndex, text)) {
            // The link check leaves "No records found" unreported; here it is the reason for refusing.
            if (text == QLatin1String("No records found"))
                kyDbReport(text);
            return false;
        }
        QString step;
        if (!DoesTheCategoryRecordExist_ActiveAndNotDeleted(database, categoryIndex, step))
            return kyLinkFail(text, prefix, "The specified Category record does not exist");
        if (!DoesTheContentRecordExist(contentIndex, step))
            return kyLinkFail(text, prefix, "The specified Content record does not exist");
        // A null newCategoryIndex skips this check, as for an unlink, which has no target.
        if (newCategoryIndex && !DoesTheCategoryRecordExist_ActiveAndNotDeleted(database, *newCategoryIndex, step))
            return kyLinkFail(text, prefix, "The specified new Category record does not exist");
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(statement, rows, parameters, step))
            return kyLinkFail(text, prefix, failure);
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        return kyLinkFail(text, prefix, "Unknown, unhandled exception caught");
    }
}

bool Ky_TBL_CategoriesContent::DeleteCategoryContentRelationship(Ky_DB_Content& database, int categoryIndex,
                                                                 int contentIndex, QString& text)
{
    return ChangeExistingLink(database, "DeleteCategoryContentRelationship", categoryIndex, contentIndex, nullptr,
                              SSL::TBL_CategoriesContent_DELETE_Where_categoryIndexAnd_contentIndex,
                              IntRecord({categoryIndex, contentIndex}), "DELETE record failed", text);
}

// The new category is bound first because SET comes before WHERE: moving content 7 from category 3
// to category 5 binds 5, 3, 7. A target of 0 or 1 passes without a lookup.
bool Ky_TBL_CategoriesContent::AlterCategoryContentRelationship(Ky_DB_Content& database, int categoryIndex,
                                                                int contentIndex, int newCategoryIndex, QString& text)
{
    return ChangeExistingLink(database, "AlterCategoryContentRelationship", categoryIndex, contentIndex,
                              &newCategoryIndex,
                              SSL::TBL_CategoriesContent_UPDATE_categoryIndexWhere_categoryIndexAnd_contentIndex,
                              IntRecord({newCategoryIndex, categoryIndex, contentIndex}), "UPDATE record failed", text);
}
