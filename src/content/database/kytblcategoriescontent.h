#pragma once

#include "base/kycoreexport.h"
#include "content/database/kytblbaseclass.h"

class Ky_DB_Content;

// The links that put a catalogue file into a category, each marked new until the user has seen
// the file there.
class KYCORE_EXPORT Ky_TBL_CategoriesContent : public Ky_TBL_BaseClass
{
public:
    ~Ky_TBL_CategoriesContent() override;

    // True only when exactly one link row holds the pair, whatever its new mark.
    bool DoesThisRecordExist(int categoryIndex, int contentIndex, QString& text);
    // database answers the category checks through its categories table.
    bool CreateCategoryContentRelationship(Ky_DB_Content& database, int categoryIndex, int contentIndex, int isNew,
                                           QString& text);
    bool DeleteCategoryContentRelationship(Ky_DB_Content& database, int categoryIndex, int contentIndex,
                                           QString& text);
    bool AlterCategoryContentRelationship(Ky_DB_Content& database, int categoryIndex, int contentIndex,
                                          int newCategoryIndex, QString& text);

protected:
    void SetTableName(QString name) override;

private:
    friend class Ky_DB_Content;

    Ky_TBL_CategoriesContent();
    // A null pointer is reported and thrown as a QString.
    void SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db);
    // Unassigned (0) and the root (1) always pass.
    bool DoesTheCategoryRecordExist_ActiveAndNotDeleted(Ky_DB_Content& database, int categoryIndex, QString& text);
    // Takes no lock: its callers hold it.
    bool DoesTheContentRecordExist(int contentIndex, QString& text);
    // Unlinking and moving: the link, category and content checks (and, with newCategoryIndex,
    // the new category's), then the statement under one lock.
    bool ChangeExistingLink(Ky_DB_Content& database, const char* operation, int categoryIndex, int contentIndex,
                            const int* newCategoryIndex, SSL::eSQLStatementId statement, KyRecord parameters,
                            const char* failure, QString& text);
};
