#pragma once

#include "base/kycoreexport.h"
#include "content/database/kyssl.h"
#include "content/database/kytblbaseclass.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class Ky_DB_Content;
class KyRecord;

// The category tree of the content database: adds categories in their index ranges, renames,
// moves and deletes them, answers whether a category and its parent chain are alive, and imports
// the store category list.
class KYCORE_EXPORT Ky_TBL_Categories : public Ky_TBL_BaseClass
{
public:
    ~Ky_TBL_Categories() override;

    bool AddUserCategory(int& newIndex, bool active, bool deleted, int icon, QString& name, int parentIndex,
                         QString& error);
    bool AddKSContentPaneCategory(int& newIndex, bool active, bool deleted, int icon, QString& name,
                                  int parentIndex, QString& error);
    bool RenameCategory(Ky_DB_Content& database, int index, QString& newName, QString& error);
    // Refuses a new parent that is the category itself or lies below it.
    bool ReassignCategoryToADifferentParent(int index, int newParentIndex, QString& error);
    bool LogicallyDeleteCategory(int index, QString& error);
    // Moves every link and child of the source into the target and deletes the source, in one
    // transaction: a link the target has already is dropped, a child named like one of the
    // target's is merged into it the same way. Any failure leaves both as they were.
    bool MergeCategory(int sourceIndex, int targetIndex, QString& error);
    bool DoesThisRecordExist(int index, QString& error);
    bool DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(int index, QString& error);
    bool GetAllCategoriesWithNewContent(QList<int>& indices, QString& error);
    bool PopulateFullyQualifiedSQLParameters(KyRecord& record, bool includeActive, bool includeInactive,
                                             bool includeDeleted, bool includeNotDeleted, bool storeRange,
                                             bool paneRange, bool userRange, QString& error);
    bool ImportStoreCategoriesData(QString& folder, QString& error);

    // Parent walks stop after this many levels, which only a cycle in the table reaches.
    static constexpr int MaxDepth = 10000;

protected:
    void SetTableName(QString name) override;

private:
    friend class Ky_DB_Content;
    friend struct KyContentDbTestAccess;

    Ky_TBL_Categories();
    // A null pointer is reported and thrown as a QString.
    void SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db);

    // Adds a pane category (paneRange) or a user category; failures land in error.
    bool AddInRange(const char* operation, bool paneRange, int& newIndex, bool active, bool deleted, int icon,
                    const QString& name, int parentIndex, QString& error);
    void AddCategory(int& newIndex, bool active, bool deleted, int icon, const QString& name, int parentIndex,
                     const QString& storeName, bool storeRange, bool paneRange, bool userRange);
    void ValidateMethodArguments(int icon, const QString& name, int parentIndex, bool storeRange, bool paneRange,
                                 bool userRange);
    void MakeCertainThatTheParentCategoryExists(int parentIndex);
    void MakeCertainThatTheCategoryNameDoesNotAlreadyExistAsAChildOfThisParent(const QString& name, int parentIndex,
                                                                               const char* operation);
    int CreateNewCategoryIndex(bool paneRange);
    void AddNewCategoryRecordToTheDatabase(int index, bool active, bool deleted, int icon, const QString& name,
                                           int parentIndex, const QString& storeName);
    bool CompileAListOfCategoryIndexesForRecordDeletion(int index, QList<int>& list, int depth, QString& error);
    bool LogicallyDeleteRecordsFromTheCategoriesTable(const QList<int>& list, QString& error);
    bool DeleteRecordsFromTheCategoriesContentTable(const QList<int>& list, QString& error);
    void RollbackTransaction();
    // Runs the steps in one transaction under the lock: commits them, or rolls them back when a
    // step fails or throws.
    bool RunInTransaction(const char* operation, const std::function<bool(QString&)>& steps, QString& error);
    bool MergeInto(int sourceIndex, int targetIndex, int depth, QString& error);
    bool DoThisRecordsParentsExist_ActiveAndNotDeleted(int index, QString& error);
    bool GetAllCategoriesWithNewContent2(QList<int>& indices, int entry, QString& error);
    bool InsertFlatFileRecordIntoCategoriesTable(char flag, int index, int parentIndex, const QString& name,
                                                 QString& error);
    void AppendCharactersToString(QString& text, const char* bytes, int count);
    // Whether candidate is index or lies in its subtree (walking candidate's parents).
    bool IsInSubtreeOf(int candidate, int index, QString& error);
    bool NoDatabase() const;
    // Whether the count statement finds exactly one row of the index and, with walk, the row's
    // parent chain is alive.
    bool IsTheOnlyRecord(SSL::eSQLStatementId count, int index, const char* operation, bool walk, QString& error);
};
