#pragma once

#include "base/kycoreexport.h"
#include "content/kycontentcategory.h"
#include "interface/kybasicdialog.h"

#include <QtCore/QList>
#include <QtCore/QMap>

#include <memory>

class KyCategoryListBox;
class KyCategoryView;
class KyMenu;

// Puts a set of content items into categories and takes them out again in one go: a category is
// checked when every item is in it and partly checked when some are; partly checked categories
// stay as they are when the dialog is accepted.
class KYCORE_EXPORT KyCategorizeFilesDlg : public KyBasicDialog
{
    Q_OBJECT

public:
    KyCategorizeFilesDlg(QWidget* parent, QSize size, int categoryIndex);
    ~KyCategorizeFilesDlg() override;

    void addFile(int contentIndex);
    // Works out the starting check states, then runs the dialog.
    int exec() override;
    void accept() override;
    KyCategoryView* view() const;
    QMap<int, CHECK_STATE> states() const;
    // The menu for a right click there; null where none is offered.
    KyMenu* contextMenu(int parentCategoryIndex, KyContentCategory* category);

signals:
    void goPrev();
    void goNext();
    void goUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void checkStateChanged(int categoryIndex, CHECK_STATE state);
    void updateCategoryCheckstates(KyCategoryListBox* box);
    void rightClickCategory(int parentCategoryIndex, KyContentCategory* category);

private:
    void computeStartStates();
    void layoutContents();

    struct Private;
    std::unique_ptr<Private> d;
};
