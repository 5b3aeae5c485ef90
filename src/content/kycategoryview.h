/*
 * Declares the category columns on top of the column view, which supplies the boxes, the sideways
 * scrolling and the floating rename editor. An owner fills the view with loadCategories, empties
 * it with clear and calls the slots for editing; selections and right clicks go back out as
 * signals. Its history is separate from the folder history of the content browser.
 */
#pragma once

#include "base/kycoreexport.h"
#include "content/kycontentcategory.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include "content/kycolumnview.h"

#include <memory>

class KyCategoryListBox;
class KyContentFile;
class KyContentFolder;
class QListWidgetItem;

// The category tree of the content database as columns side by side, one per level: selecting a
// category shows its sub-categories in the next column. It creates, renames, deletes and moves
// categories and puts dropped content into them; with check boxes it is the editing surface of
// the categorize dialog.
class KYCORE_EXPORT KyCategoryView : public KyColumnView
{
    Q_OBJECT

public:
    KyCategoryView(QWidget* parent, bool checkable);
    ~KyCategoryView() override;

    void updateCheckStates(const QMap<int, CHECK_STATE>& states);
    void changeFile(KyContentFile* file, KyContentCategory* category, bool copy);
    KyCategoryListBox* box(int column) const;
    int historyCount() const;
    int historyPosition() const;

public slots:
    void clear();
    void loadCategories();
    // The content browser passes false when it switches to this view or refreshes it, and true
    // when it repopulates the view after clearing it.
    void loadCategories(bool forceUpdate);
    void goUp();
    void goDown();
    void historyPrev();
    void historyNext();
    KyContentCategory* getCurrentCategory() const;
    void renameCurrentCategory();
    void renameCategory(KyContentCategory* category);
    void createCategory(KyContentCategory* category);
    // A literal 0 picks this overload, because int matches it exactly; nullptr picks the pointer
    // one.
    void createCategory(int parentCategoryIndex);
    void createSubCategory(KyContentCategory* category);
    void createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders);
    void createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders, int parentCategoryIndex);
    void deleteCategory(KyContentCategory* category);
    void moveFileToCategory(KyContentFile* file, KyContentCategory* category);
    void copyFileToCategory(KyContentFile* file, KyContentCategory* category);
    void moveCategoryToCategory(const QList<int>& source, int dest);
    void highlightSelectedCategories(bool highlight);
    void refreshCategories();
    void changeCategory(int categoryIndex);
    void rebuildRootCategories();

signals:
    void categorySelectionCleared();
    void categorySelected(KyContentCategory* category);
    void categoryRightClicked(int parentCategoryIndex, KyContentCategory* category);
    void fileListChanged();
    void checkedStateChanged(int categoryIndex, CHECK_STATE state);
    void listboxPopulated(KyCategoryListBox* box);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The base class calls this for each column it empties, last column first, while the entries
    // can still be read.
    void boxClearing(QListWidget* box) override;

private slots:
    void changeCategory(int boxId, KyContentCategory* category);
    // Runs when the inherited editor reports the end of editing, whether by Return or by loss of
    // focus.
    void applyRename() override;
    void rightClickCategory(QListWidgetItem* item, const QPoint& pos);
    void dragOver(KyContentCategory* category);
    void expandDragCategory();
    void clearDragCategoryIndex();
    void tryRename(KyContentCategory* category);
    void toggleCategoryCheckbox(KyContentCategory* category);

private:
    KyCategoryListBox* getNextBox(int parentIndex);
    void createCategory(KyCategoryListBox* box, KyContentCategory* parent, const QString& baseName);
    void addHistory(int index);
    void historyMoved();
    void addFolderFile(KyContentFile* file, int categoryIndex);
    KyCategoryListBox* boxOf(const QListWidgetItem* item) const;

    struct Private;
    // Hides the base class's private member of the same name; the two objects are separate.
    // Private is incomplete here, so the destructor has to be defined where the struct is
    // complete.
    std::unique_ptr<Private> d;
};
