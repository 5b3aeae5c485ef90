// The categorize dialog: starting check states from the items' categories, what accepting writes,
// its keys and its context menus.
#include "kycontentviewtest.h"

#include "content/kycategorizefilesdlg.h"
#include "content/kycategorylistbox.h"
#include "content/kycategoryview.h"
#include "interface/kymenu.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

// Reads the category links back from the database, not from the dialog, so a check after accepting
// sees what was really written. An item in no category gives an empty list.
QList<int> kyCategoriesOf(int content)
{
    QList<int> out;
    KyContentDBRunner::getItemCategoryIndices(content, out);
    return out;
}

// Looks only in the first column, so a category deeper in the tree is not found. The loop
// condition also covers a missing column, and both cases give null, which callers must test. The
// list owns the entry, so the pointer is good only until the column is filled again or closed.
KyContentCategory* kyTop(KyCategoryView* view, int index)
{
    KyCategoryListBox* box = view->box(0);
    for (int i = 0; box && i < box->count(); ++i) {
        auto* category = static_cast<KyContentCategory*>(box->item(i));
        if (category->getIndex() == index)
            return category;
    }
    return nullptr;
}

// Separators are left out and sub-menus are not entered: a sub-menu counts as one entry under its
// own title.
QStringList kyEntries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// Runs the dialog; the step runs once it shows, and its answer ends it (true accepts).
int kyRunDialog(KyCategorizeFilesDlg& dialog, const std::function<bool()>& step)
{
    // exec() blocks until the dialog ends, so the step has to be queued before it; a zero timer
    // then fires in the dialog's own event loop. The references it captures stay valid because
    // this function returns only after exec() does.
    QTimer::singleShot(0, &dialog, [&]() {
        if (step())
            dialog.accept();
        else
            dialog.done(QDialog::Rejected);
    });
    return dialog.exec();
}

} // namespace

TEST(KyCategorizeFilesDlg, PartlyCheckedCategoriesStayAndCheckedOnesAreWrittenAgain)
{
    kyRunViews([](KyViewDb& db) {
        // A gets two of the three files. B gets the third here and the other two in the loop
        // below, so A must start partly checked and B fully checked.
        const int a = db.category("A");
        const int b = db.category("B");
        const QList<int> files = {db.file(QStringLiteral("one.pz2"), a), db.file(QStringLiteral("two.pz2"), a),
                                  db.file(QStringLiteral("three.pz2"), b)};
        for (int i = 0; i < 2; ++i)
            KyContentDBRunner::addItemToCategory(b, files.at(i));

        // The order of the cases matters. With no click A keeps its two files, so the second case
        // still finds it partly checked; the two clicks there take A away from every file.
        const struct
        {
            int clicks;
            QList<int> inA;
        } cases[] = {{0, {files.at(0), files.at(1)}}, {2, {}}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.clicks);
            KyCategorizeFilesDlg dialog(nullptr, QSize(400, 300), -1);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Categorize Content"));
            for (int file : files)
                dialog.addFile(file);
            const int result = kyRunDialog(dialog, [&]() {
                EXPECT_EQ(dialog.states().value(a), PARTIAL);
                EXPECT_EQ(dialog.states().value(b), CHECKED);
                KyContentCategory* entry = kyTop(dialog.view(), a);
                KyContentCategory* all = kyTop(dialog.view(), b);
                // The step returns a bool, and a fatal gtest assertion can only leave a void
                // function. So it notes the failure and rejects the dialog instead of going on
                // with a null entry.
                EXPECT_TRUE(entry && all);
                if (!entry || !all)
                    return false;
                EXPECT_EQ(entry->getCheckState(), PARTIAL);
                EXPECT_EQ(all->getCheckState(), CHECKED);
                KyCategoryListBox* box = dialog.view()->box(0);
                // Lets the pending layout run first, as the row's rectangle is used for the
                // clicks.
                QCoreApplication::processEvents();
                const QRect row = box->visualItemRect(entry);
                // Clicks three pixels from the row's left edge, where the check mark reacts, not
                // on the name. Two clicks take A from PARTIAL to PARTIAL_UNCHECKED, a state of its
                // own that tells the dialog to remove the category on accepting.
                for (int i = 0; i < k.clicks; ++i)
                    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + 3, row.center().y()));
                EXPECT_EQ(entry->getCheckState(), k.clicks == 2 ? PARTIAL_UNCHECKED : PARTIAL);
                // Taken out of B while the dialog is open: only a write of all three puts it back.
                KyContentDBRunner::removeItemFromCategory(b, files.at(2));
                return true;
            });
            EXPECT_EQ(result, int(QDialog::Accepted));
            for (int file : files) {
                // Compares membership both ways. The third file was never in A and is in neither
                // expected list, so a partly checked category must not spread to it.
                EXPECT_EQ(kyCategoriesOf(file).contains(a), k.inA.contains(file));
                // Holds for the third file only if accepting wrote B again. That also restores the
                // start for the next case, which expects B fully checked once more.
                EXPECT_TRUE(kyCategoriesOf(file).contains(b));
            }
        }
    });
}

TEST(KyCategorizeFilesDlg, UncategorizedIsNeverWritten)
{
    kyRunViews([](KyViewDb& db) {
        const int a = db.category("A");
        const QList<int> loose = {db.file(QStringLiteral("loose.pz2"), 1), db.file(QStringLiteral("free.pz2"), 1)};
        const int sorted = db.file(QStringLiteral("sorted.pz2"), a);
        // A content row is created with a category, so these two go under the root first and are
        // then unlinked, which leaves them in no category at all.
        for (int file : loose)
            KyContentDBRunner::removeItemFromCategory(1, file);
        // All files loose, so "Un-categorized" starts checked; then with one file elsewhere, partly.
        const struct
        {
            QList<int> files;
            CHECK_STATE start;
        } cases[] = {{loose, CHECKED}, {{loose.at(0), sorted}, PARTIAL}};
        for (const auto& k : cases) {
            SCOPED_TRACE(int(k.start));
            KyCategorizeFilesDlg dialog(nullptr, QSize(400, 300), -1);
            for (int file : k.files)
                dialog.addFile(file);
            const int result = kyRunDialog(dialog, [&]() {
                // Index 0 is the "Un-categorized" entry. Its state comes from files without a
                // category: two of two give CHECKED, one of two gives PARTIAL.
                EXPECT_EQ(dialog.states().value(0), k.start);
                return true;
            });
            EXPECT_EQ(result, int(QDialog::Accepted));
            // Accepting with index 0 checked must not store a link to it, or these lists would
            // hold a 0. Both loose files are tested in each case, also the one the second dialog
            // was not given.
            for (int file : loose)
                EXPECT_TRUE(kyCategoriesOf(file).isEmpty());
            // Comparing the whole list shows both that A survived, though only one of the dialog's
            // two files is in it, and that no 0 was added.
            EXPECT_EQ(kyCategoriesOf(sorted), QList<int>{a});
        }
    });
}

TEST(KyCategorizeFilesDlg, AllFilesInACategoryStartChecked)
{
    kyRunViews([](KyViewDb& db) {
        const int b = db.category("B");
        const int first = db.file(QStringLiteral("x.pz2"), b);
        const int second = db.file(QStringLiteral("y.pz2"), b);
        // Opened on category B, where the other tests pass -1 for none; B's entry must still be
        // found in the first column and carry the check.
        KyCategorizeFilesDlg dialog(nullptr, QSize(400, 300), b);
        dialog.addFile(first);
        dialog.addFile(second);
        kyRunDialog(dialog, [&]() {
            EXPECT_EQ(dialog.states().value(b), CHECKED);
            KyContentCategory* entry = kyTop(dialog.view(), b);
            EXPECT_TRUE(entry && entry->getCheckState() == CHECKED);
            return false;
        });
    });
}

TEST(KyCategorizeFilesDlg, EscapeRejectsButReturnBelongsToAnOpenRename)
{
    kyRunViews([](KyViewDb& db) {
        const int a = db.category("A");
        KyCategorizeFilesDlg dialog(nullptr, QSize(400, 300), -1);
        // Started without a category, it shows the top ones.
        ASSERT_TRUE(kyTop(dialog.view(), a));
        bool stillOpen = false;
        const int result = kyRunDialog(dialog, [&]() {
            dialog.view()->renameCategory(kyTop(dialog.view(), a));
            EXPECT_TRUE(dialog.view()->isRenaming());
            dialog.view()->setRenameText(QStringLiteral("Renamed"));
            // Sent to the dialog itself while a rename is open. The dialog must neither accept nor
            // close the editor, which the next lines confirm.
            QTest::keyClick(&dialog, Qt::Key_Return);
            QLineEdit* editor = dialog.view()->findChild<QLineEdit*>();
            EXPECT_TRUE(editor && editor->isVisible());
            // The same key sent to the editor applies the new name and ends the rename.
            if (editor)
                QTest::keyClick(editor, Qt::Key_Return);
            // Taken before Escape closes the dialog, to show that neither Return ended it.
            stillOpen = dialog.isVisible();
            EXPECT_FALSE(dialog.view()->isRenaming());
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
            // Escape has already hidden the dialog, and ending it again with the same answer
            // leaves the result at Rejected.
            return false;
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(result, int(QDialog::Rejected));
        // The rename was stored when it was applied, so rejecting the dialog does not undo it.
        KyCategoriesTableStruct row;
        ASSERT_TRUE(KyContentDBRunner::getCategory(a, row));
        EXPECT_EQ(row.name, QStringLiteral("Renamed"));
    });
}

TEST(KyCategorizeFilesDlg, TheMenusOfferWhatTheEntryAllows)
{
    kyRunViews([](KyViewDb& db) {
        const int a = db.category("A");
        const int below = db.category("Below", 0);
        KyCategorizeFilesDlg dialog(nullptr, QSize(400, 300), -1);
        KyContentCategory* uncategorized = kyTop(dialog.view(), 0);
        ASSERT_TRUE(uncategorized);
        EXPECT_EQ(dialog.contextMenu(1, uncategorized), nullptr);
        // Built by hand with "Un-categorized" as its parent, so no second column has to be opened.
        // It lives on the stack and is declared before the menus, which are therefore destroyed
        // first.
        KyContentCategory child(uncategorized, below, true, QStringLiteral("Below"), false, 0, QString());
        // The caller owns the menu it gets back, hence the unique_ptr.
        std::unique_ptr<KyMenu> unassigned(dialog.contextMenu(0, &child));
        ASSERT_TRUE(unassigned);
        EXPECT_EQ(kyEntries(unassigned.get()), (QStringList{QStringLiteral("Rename"), QStringLiteral("Delete")}));
        std::unique_ptr<KyMenu> main(dialog.contextMenu(1, kyTop(dialog.view(), a)));
        ASSERT_TRUE(main);
        // Checked first because the lines below take the first action apart and compare the
        // remaining two.
        ASSERT_EQ(kyEntries(main.get()).size(), 3);
        EXPECT_EQ(kyEntries(main.get()).mid(1), (QStringList{QStringLiteral("Rename"), QStringLiteral("Delete")}));
        const QMenu* create = main->actions().first()->menu();
        ASSERT_TRUE(create);
        EXPECT_EQ(main->actions().first()->text(), QStringLiteral("Create New Category"));
        EXPECT_EQ(kyEntries(create), (QStringList{QStringLiteral("Create Category Here"), QStringLiteral("Create Sub-Category")}));
        std::unique_ptr<KyMenu> space(dialog.contextMenu(1, nullptr));
        ASSERT_TRUE(space);
        EXPECT_EQ(kyEntries(space.get()), QStringList{QStringLiteral("Create Category Here")});
    });
}

TEST(KyCategorizeFilesDlg, RightClicksShowOnlyTheMenuTheEntryAllows)
{
    kyRunViews([](KyViewDb& db) {
        db.category("A");
        db.category("Below", 0);
        KyCategorizeFilesDlg dialog(nullptr, QSize(400, 300), -1);
        // What pops up for a right click at the point of the box: the menu's entries, closed
        // again; "none" when no menu came.
        const auto rightClick = [](KyCategoryListBox* box, const QPoint& at) {
            // Stays "none" unless the timer below finds an open menu.
            QStringList seen{QStringLiteral("none")};
            bool looked = false;
            // Started before the click, because a menu that runs its own event loop would hold up
            // the click until something closes it.
            QTimer::singleShot(100, box, [&]() {
                looked = true;
                if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    seen = kyEntries(popup);
                    popup->close();
                }
            });
            QTest::mouseClick(box->viewport(), Qt::RightButton, Qt::NoModifier, at);
            // Without a menu the click returns at once. Waiting for the timer keeps it from firing
            // during a later click, or after the variables it refers to are gone.
            while (!looked)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return seen;
        };
        kyRunDialog(dialog, [&]() {
            KyCategoryListBox* top = dialog.view()->box(0);
            QCoreApplication::processEvents();
            KyContentCategory* uncategorized = kyTop(dialog.view(), 0);
            EXPECT_TRUE(uncategorized);
            if (!uncategorized)
                return false;
            EXPECT_EQ(rightClick(top, top->visualItemRect(uncategorized).center()), QStringList{QStringLiteral("none")});
            // Five pixels above the lower edge lies below the few entries, so this counts as empty
            // space.
            EXPECT_EQ(rightClick(top, QPoint(5, top->viewport()->height() - 5)), QStringList{QStringLiteral("Create Category Here")});
            // Opens "Un-categorized", whose only child "Below" then fills the second column.
            dialog.view()->changeCategory(0);
            QCoreApplication::processEvents();
            KyCategoryListBox* below = dialog.view()->box(1);
            EXPECT_TRUE(below && below->count() == 1);
            if (!below || below->count() != 1)
                return false;
            EXPECT_EQ(rightClick(below, below->visualItemRect(below->item(0)).center()),
                      (QStringList{QStringLiteral("Rename"), QStringLiteral("Delete")}));
            return false;
        });
    });
}
