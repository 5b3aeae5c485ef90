#pragma once

#include "base/kycoreexport.h"
#include "content/database/kyrecord.h"

#include <QtCore/QString>

#include <memory>

// The statement library of the content database: every SQL text that the content library runs,
// by number. Nothing else composes SQL; callers name a statement and hand its values in a record,
// and the values are bound, never written into the text.
class KYCORE_EXPORT SSL
{
public:
    enum eSQLStatementId : int {
        NONE = 0,
        TBL_Categories_DestroyAndRecreate = 1,
        TBL_Categories_SELECT_StarQualified_OrderBy_index_ASC = 2,
        TBL_Categories_SELECT_StarWhere_index = 3,
        TBL_Categories_DELETE_Qualified = 4,
        TBL_Categories_SELECT_CountQualified = 5,
        TBL_Categories_SELECT_StarTopLevelQualified_OrderBy_name_ASC = 6,
        TBL_Categories_SELECT_StarWhere_parentIndexQualified_OrderBy_name_ASC = 7,
        TBL_Categories_INSERT = 8,
        TBL_Categories_UPDATE_deletedOn = 9,
        TBL_Categories_UPDATE_deletedOff = 10,
        TBL_Categories_SELECT_MaxIndexInRanges = 11,
        TBL_Categories_UPDATE_name = 12,
        TBL_Categories_SELECT_CountWhere_index = 13,
        TBL_Categories_UPDATE_parentIndexWhere_index = 14,
        TBL_Categories_UPDATE_parentIndexWhere_parentIndex = 15,
        TBL_Categories_SELECT_CountWhere_parentIndexQualified = 16,
        TBL_Categories_SELECT_CountWhere_nameAnd_parentIndexQualified = 17,
        TBL_Categories_SELECT_indexWhere_parentIndexQualified = 18,
        TBL_Categories_SELECT_StarAliveWhere_nameAnd_parentIndex = 19,
        TBL_Categories_UPDATE_AllColumns = 20,
        TBL_Categories_SELECT_CountAliveWhere_index = 21,
        TBL_Categories_DELETE_Orphans = 22,
        TBL_Categories_SELECT_StarAliveWhere_index = 23,
        TBL_CategoriesContent_DestroyAndRecreate = 24,
        TBL_CategoriesContent_SELECT_Star_OrderBy_categoryIndex_contentIndex_ASC = 25,
        TBL_CategoriesContent_DELETE_All = 26,
        TBL_CategoriesContent_SELECT_Count = 27,
        TBL_CategoriesContent_INSERT = 28,
        TBL_CategoriesContent_DELETE_Where_categoryIndex = 29,
        TBL_CategoriesContent_DELETE_Where_contentIndex = 30,
        TBL_CategoriesContent_SELECT_CountWhere_categoryIndex = 31,
        TBL_CategoriesContent_SELECT_CountWhere_categoryIndexAnd_contentIndex = 32,
        TBL_CategoriesContent_SELECT_CountWhere_contentIndex = 33,
        TBL_CategoriesContent_DELETE_Where_categoryIndexAnd_contentIndex = 34,
        TBL_CategoriesContent_UPDATE_categoryIndexWhere_categoryIndexAnd_contentIndex = 35,
        TBL_CategoriesContent_UPDATE_categoryIndexWhere_categoryIndex = 36,
        TBL_CategoriesContent_SELECT_categoryIndexWhere_contentIndex_OrderBy_categoryIndex_ASC = 37,
        TBL_CategoriesContent_UPDATE_newOffWhere_categoryIndex = 38,
        TBL_CategoriesContent_UPDATE_newOffWhere_contentIndex = 39,
        TBL_CategoriesContent_UPDATE_newOffWhere_categoryIndexAnd_contentIndex = 40,
        TBL_CategoriesContent_SELECT_StarWhere_newOn_OrderBy_categoryIndex_ASC = 41,
        TBL_CategoriesContent_SELECT_StarWhere_categoryIndexAnd_contentIndex = 42,
        TBL_Content_DestroyAndRecreate = 43,
        TBL_Content_SELECT_Star_OrderBy_filename_ASC = 44,
        TBL_Content_SELECT_StarWhere_id = 45,
        TBL_Content_SELECT_StarWhere_filenameAnd_path = 46,
        TBL_Content_DELETE_All = 47,
        TBL_Content_DELETE_Where_id = 48,
        TBL_Content_SELECT_Count = 49,
        TBL_Content_INSERT = 50,
        TBL_Content_DELETE_Where_filenameAnd_path = 51,
        TBL_Content_SELECT_CountWhere_filenameAnd_path = 52,
        TBL_Content_SELECT_CountWhere_id = 53,
        TBL_Content_SELECT_MaxId = 54,
        TBL_Content_UPDATE_AllColumnsWhere_id = 55,
        TBL_Content_UPDATE_pathWhere_pathAnd_filename = 56,
        TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC = 57,
        DB_BEGIN_EXCLUSIVE_TRANSACTION = 58,
        DB_COMMIT = 59,
        DB_ROLLBACK = 60,
        DB_VACUUM = 61,
        DB_ANALYZE_Categories = 62,
        Z_TESTING = 63,
        TBL_Content_SELECT_StarUncategorized_OrderBy_filename_ASC = 64,
        TBL_Content_SELECT_StarWhere_idInCategory = 65,
        DB_UpgradeSchema = 66,
        // Removes the older deleted twin of a category about to be marked deleted, so that a
        // category made again after a deletion can itself be deleted.
        TBL_Categories_DELETE_DeletedTwinOf_index = 68,
        // Merging one category into another: the links the target has already are dropped from
        // the source before the rest move, and each child of the source is matched by name with a
        // child of the target, so that neither step clashes on a unique index.
        TBL_CategoriesContent_DELETE_Where_categoryIndexAnd_contentIndexIn_categoryIndex = 69,
        TBL_Categories_SELECT_index_active_nameWhere_parentIndexNotDeleted_OrderBy_index_ASC = 70,
        TBL_Categories_SELECT_indexWhere_parentIndexAnd_activeAnd_nameNotDeleted = 71,
    };

    // A located statement: what it returns (one type letter per column, none for a statement
    // without rows), its text, and the values bound to its slots in order.
    struct SQLStatementStruct
    {
        eSQLStatementId id = NONE;
        QString returnFieldTypes;
        QString statementText;
        KyRecord parameters;
        bool isEmpty() const { return id == NONE || statementText.isEmpty(); }
    };

    virtual ~SSL();

private:
    friend class Ky_DB_BaseClass;
    friend class Ky_ExecuteSQL;
    friend class Ky_TBL_Categories;
    friend struct KyContentDbTestAccess;

    SSL();
    void InitializeTheSQLStatementArray();
    SQLStatementStruct LocateAndPrepareTheSQLStatement(eSQLStatementId id, KyRecord& parameters, QString& text);
    void LIKEClauseWildCardCheckOnSearchCriteria(eSQLStatementId id, KyRecord& parameters);
    void FindAndReplaceWildCardCharacters(QString& criterion);
    // The first slot that holds the statement, or -1; and how many slots hold it.
    int SlotOf(eSQLStatementId id) const;
    int SlotCount(eSQLStatementId id) const;

    struct Private;
    std::unique_ptr<Private> d;
};
