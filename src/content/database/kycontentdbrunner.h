#pragma once

#include "base/kycoreexport.h"
#include "content/database/kycategoriestablestruct.h"
#include "content/database/kycontenttablestruct.h"

#include <QtCore/QList>
#include <QtCore/QString>

class Ky_DB_Content;

// The one door through which the interface of the content library reaches the content database
// of the resources folder: opens it on first use (making it and importing the store categories
// when it has no tables yet) and turns each request into table operations and statements.
class KYCORE_EXPORT KyContentDBRunner
{
public:
    KyContentDBRunner() = delete;

    static void open();
    // Closes the connection and forgets the database; the next call opens it again. Runs when the
    // application closes.
    static void close();
    // The database, opened on demand.
    static Ky_DB_Content* database();

    static bool getCategory(int index, KyCategoriesTableStruct& out);
    static void getCategories(int parentIndex, QList<KyCategoriesTableStruct>& out);
    static int getParentIndex(int index);
    static int getRootIndex(int index);
    static void getCategoryPath(int index, QList<int>& path);
    static int addCategory(QString name, int parentIndex);
    static bool renameCategory(int index, QString name);
    static void deleteCategory(int index);
    static void moveCategory(int index, int newParentIndex);
    // The source's content and child categories go to the target, and the source goes.
    static void mergeCategory(int sourceIndex, int targetIndex);
    static bool isCategoryEmpty(int index);
    static void pruneEmptySubCategories(int index);
    static void getCategoriesWithNewContent(QList<int>& out);

    static void getContent(int categoryIndex, QList<KyContentTableStruct>& out);
    static void searchContent(QString text, QList<KyContentTableStruct>& out);
    static void getItemCategoryIndices(int contentId, QList<int>& out);
    static bool isItemNew(int categoryIndex, int contentId);
    static int addContentFile(QString path, QString fileName, QString creationTimestamp, int categoryIndex);
    static void moveContentFile(QString oldFilePath, QString newFilePath);
    static void addItemToCategory(int categoryIndex, int contentId);
    static void copyItemToCategory(int categoryIndex, int contentId);
    static void moveItemToCategory(int sourceCategoryIndex, int targetCategoryIndex, int contentId);
    static void removeItemFromCategory(int categoryIndex, int contentId);
    static void addItemsToCategory(int categoryIndex, QList<int> contentIds);
    static void removeItemsFromCategory(int categoryIndex, QList<int> contentIds);
    static void markItemViewedInCategory(int categoryIndex, int contentId);
    static void markItemViewed(int contentId);
    static void markCategoryViewed(int categoryIndex);
    static void markCategoryTreeViewed(int categoryIndex);

    // Scans every content, Poser and import folder; count grows by the files categorised. Without
    // force, only the first scan of the process runs. Refused while a scan runs.
    static bool scanForContent(int& count, bool force);
    static bool scanFolder(QString folder, QList<QString>& extensions, int& categorised);
    // The scanner's callback: shows the counts, lets pending events run, false after a cancel.
    static bool scanProgress(int found, int categorised);
    static void cancelScan();
    static bool isScanning();

    // The "FirstRun" state that open read.
    static bool isFirstRun();
};
