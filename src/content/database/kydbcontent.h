#pragma once

#include "base/kycoreexport.h"
#include "content/database/kydbbaseclass.h"

#include <functional>
#include <memory>

class Ky_TBL_Categories;
class Ky_TBL_CategoriesContent;
class Ky_TBL_Content;

// The content database, the file "Content" of a folder, with its three tables: its schema,
// emptying it and the import of the store categories, over the one connection of its base.
class KYCORE_EXPORT Ky_DB_Content : public Ky_DB_BaseClass
{
public:
    Ky_DB_Content();
    // folder ends with its separator: the file is folder + "Content".
    explicit Ky_DB_Content(const QString& folder);
    ~Ky_DB_Content() override;

    // Drops and makes again the three tables and their indexes, in one transaction.
    bool DestroyAndRecreateTheDatabase(QString& text) override;
    // Empties every table and keeps the schema and the tables' id counters.
    bool TruncateAllTables(QString& text) override;
    // Imports folder + "Categories.txt" into the categories.
    bool ImportData(QString& folder, QString& text);

    Ky_TBL_Categories* GetCategoriesTable() const;
    Ky_TBL_Content* GetContentTable() const;
    Ky_TBL_CategoriesContent* GetCategoriesContentTable() const;

private:
    void SetDatabaseName(QString name) override;
    void Init();
    // Runs the steps in one transaction under the lock and commits them, or rolls them back and
    // sets the failure text; reportStep also reports the failed step's own text, and without it
    // a successful rollback leaves the text "Failure".
    bool RunInTransaction(const QString& prefix, const std::function<bool(QString&)>& steps, const char* failure,
                          bool reportStep, QString& text);

    std::unique_ptr<Ky_TBL_Categories> m_categories;
    std::unique_ptr<Ky_TBL_Content> m_content;
    std::unique_ptr<Ky_TBL_CategoriesContent> m_categoriesContent;
};
