// The category view: naming new categories, renaming and deleting them, and moving through the
// tree from outside.
#include "kycontentviewtest.h"

#include "base/kymessageservice.h"
#include "content/kycategorylistbox.h"
#include "content/kycategoryview.h"
#include "content/kycontentcategory.h"

#include <QtTest/QSignalSpy>

namespace {

// Gives the names in display order; a missing column gives an empty list, so a comparison fails
// instead of crashing.
QStringList kyNames(const QListWidget* box)
{
    QStringList names;
    for (int i = 0; box && i < box->count(); ++i)
        names << static_cast<const KyContentCategory*>(box->item(i))->getName();
    return names;
}

// Matches the exact name, case included, and takes the first hit. Null means that the column has
// no such entry, which the delete test uses as its proof.
KyContentCategory* kyEntry(const QListWidget* box, const QString& name)
{
    for (int i = 0; box && i < box->count(); ++i) {
        auto* category = static_cast<KyContentCategory*>(box->item(i));
        if (category->getName() == name)
            return category;
    }
    return nullptr;
}

QString kyStoredName(int index)
{
    KyCategoriesTableStruct row;
    return KyContentDBRunner::getCategory(index, row) ? row.name : QStringLiteral("<none>");
}

// Opens the editor on the entry, puts the text in and applies it: true when the editor opens
// again once the loop has turned (it is then closed on the entry's own name).
bool kyRenameReopens(KyCategoryView& view, KyContentCategory* entry, const QString& text)
{
    view.renameCategory(entry);
    EXPECT_TRUE(view.isRenaming());
    view.setRenameText(text);
    // Called by name through the meta-object. View and test share a thread, so it has finished on
    // return and the check below can follow at once.
    QMetaObject::invokeMethod(&view, "applyRename");
    EXPECT_FALSE(view.isRenaming());
    // A refused name opens the editor again only from the event loop, so the events must run
    // before looking.
    QCoreApplication::processEvents();
    const bool reopened = view.isRenaming();
    if (reopened) {
        // The entry's own name is accepted unchanged, so this closes the editor without a write
        // and leaves the view ready for the next case.
        view.setRenameText(entry->getName());
        QMetaObject::invokeMethod(&view, "applyRename");
    }
    return reopened;
}

} // namespace

TEST(KyCategoryView, NewCategoriesTakeTheFirstFreeNumber)
{
    kyRunViews([](KyViewDb& db) {
        // "Full" already holds "New Category" and "New Category 2", so the next name is "New
        // Category 3". "Gap" holds only number 2, so the plain name is still free and is taken,
        // not 3.
        const int full = db.category("Full");
        db.category("New Category", full);
        db.category("New Category 2", full);
        const int gap = db.category("Gap");
        db.category("New Category 2", gap);
        KyCategoryView view(nullptr, false);
        view.resize(480, 200);
        view.show();
        view.loadCategories(false);
        const struct
        {
            int parent;
            const char* made;
        } cases[] = {{full, "New Category 3"}, {gap, "New Category"}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.made);
            // Also opens the parent: its children appear in the second column, with the editor on
            // the new entry.
            view.createCategory(k.parent);
            ASSERT_EQ(view.usedBoxes(), 2);
            EXPECT_TRUE(kyNames(view.box(1)).contains(QString::fromUtf8(k.made)));
            ASSERT_TRUE(view.isRenaming());
            EXPECT_EQ(view.renameText(), QString::fromUtf8(k.made));
            KyContentCategory* made = kyEntry(view.box(1), QString::fromUtf8(k.made));
            ASSERT_TRUE(made);
            // The row exists under the proposed name while the editor is still open; applying the
            // name is not what creates it.
            EXPECT_EQ(kyStoredName(made->getIndex()), QString::fromUtf8(k.made));
            EXPECT_EQ(KyContentDBRunner::getParentIndex(made->getIndex()), k.parent);
            // Keeps the proposed name and closes the editor, so that the next case starts without
            // a rename under way.
            QMetaObject::invokeMethod(&view, "applyRename");
            EXPECT_FALSE(view.isRenaming());
        }
    });
}

TEST(KyCategoryView, ARenameThatCannotStandReopensTheEditor)
{
    kyRunViews([](KyViewDb& db) {
        const int shoes = db.category("Shoes");
        db.category("Hats");
        KyCategoryView view(nullptr, false);
        view.resize(480, 200);
        view.show();
        view.loadCategories(false);
        KyContentCategory* entry = kyEntry(view.box(0), QStringLiteral("Shoes"));
        ASSERT_TRUE(entry);
        // The cases share one entry and build on each other. "HATS" clashes with "Hats" despite
        // the case, and an empty name is refused. "Shoes" is unchanged and closes. "Boots" is
        // stored, so with the row gone "Boots" is again unchanged and closes, while "Clogs" needs
        // a write, fails and reopens the editor.
        const struct
        {
            const char* text;
            bool reopened;
            const char* stored;
            // Deleted behind the view's back first: the row refuses every rename asked of it.
            bool gone;
        } cases[] = {{"HATS", true, "Shoes", false},  {"", true, "Shoes", false},     {"Shoes", false, "Shoes", false},
                     {"Boots", false, "Boots", false}, {"Boots", false, "Boots", true}, {"Clogs", true, "Boots", true}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.text);
            if (k.gone) {
                KyContentDBRunner::deleteCategory(shoes);
                // Proves that the database really refuses a rename of this row, without which the
                // last two cases would show nothing.
                ASSERT_FALSE(KyContentDBRunner::renameCategory(shoes, QStringLiteral("Probe")));
            }
            EXPECT_EQ(kyRenameReopens(view, entry, QString::fromUtf8(k.text)), k.reopened);
            // A deleted row has no stored name to compare, so those cases are judged by the entry
            // alone.
            if (!k.gone)
                EXPECT_EQ(kyStoredName(shoes), QString::fromUtf8(k.stored));
            // After a refused name the entry must still show the old one, not the text that was
            // typed.
            EXPECT_EQ(entry->getName(), QString::fromUtf8(k.stored));
        }
        EXPECT_FALSE(view.isRenaming());
    });
}

TEST(KyCategoryView, OnlyAnEmptyCategoryIsDeletedAndOnlyAfterYes)
{
    kyRunViews([](KyViewDb& db) {
        const int parent = db.category("Parent");
        db.category("Child", parent);
        const int stocked = db.category("Stocked");
        db.file(QStringLiteral("chair.pp2"), stocked);
        const int empty = db.category("Empty");
        KyCategoryView view(nullptr, false);
        view.resize(480, 200);
        view.show();
        view.loadCategories(false);
        // Requests pile up in the message service, so they are cleared here and after each pass to
        // make the count of one mean this deletion.
        KyMessageService::clearRequests();
        for (const char* name : {"Parent", "Stocked"}) {
            SCOPED_TRACE(name);
            // "Parent" is refused for its sub-category and "Stocked" for its content row. Neither
            // asks for a confirmation, so no answer is queued.
            view.deleteCategory(kyEntry(view.box(0), QString::fromUtf8(name)));
            const QList<KyMessageService::Request> asked = KyMessageService::requests();
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first().caption, QStringLiteral("Unable to Delete Category"));
            EXPECT_EQ(asked.first().text, QStringLiteral("The selected category cannot be deleted.  It is not empty."));
            EXPECT_TRUE(kyEntry(view.box(0), QString::fromUtf8(name)));
            KyMessageService::clearRequests();
        }
        EXPECT_EQ(kyStoredName(parent), QStringLiteral("Parent"));
        EXPECT_EQ(kyStoredName(stocked), QStringLiteral("Stocked"));

        // Answers are queued before the call that asks. Here 1 declines and the entry stays; 0
        // further down confirms.
        KyMessageService::queueAnswer(1);
        view.deleteCategory(kyEntry(view.box(0), QStringLiteral("Empty")));
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Confirm Delete Category"));
        EXPECT_EQ(KyMessageService::requests().first().text,
                  QStringLiteral("Are you sure you want to delete the 'Empty' category?"));
        EXPECT_TRUE(kyEntry(view.box(0), QStringLiteral("Empty")));
        KyMessageService::queueAnswer(0);
        view.deleteCategory(kyEntry(view.box(0), QStringLiteral("Empty")));
        // Searches by name again, because the entry found before the deletion may no longer exist.
        EXPECT_FALSE(kyEntry(view.box(0), QStringLiteral("Empty")));
        QList<KyCategoriesTableStruct> top;
        // Lists the root's children afresh, so the deletion is checked in the database as well as
        // in the view.
        KyContentDBRunner::getCategories(1, top);
        for (const KyCategoriesTableStruct& row : std::as_const(top))
            EXPECT_NE(row.index, empty);
        // Leaves no queued answer behind for a later test.
        KyMessageService::clearAnswers();
    });
}

TEST(KyCategoryView, NavigatingFromOutsideSelectsThePathWithoutHistory)
{
    kyRunViews([](KyViewDb& db) {
        const int a = db.category("A");
        const int b = db.category("B", a);
        const int c = db.category("C", b);
        db.category("D", c);
        KyCategoryView view(nullptr, false);
        view.resize(600, 200);
        view.show();
        view.loadCategories(false);
        // Created after loading, so it counts only what the navigation below emits.
        QSignalSpy selected(&view, &KyCategoryView::categorySelected);
        view.changeCategory(c);
        // C lies three levels down, so the path fills three columns with A, B and C selected, and
        // the fourth lists C's child D.
        ASSERT_EQ(view.usedBoxes(), 4);
        EXPECT_EQ(view.box(0)->selectedItem()->getIndex(), a);
        EXPECT_EQ(view.box(1)->selectedItem()->getIndex(), b);
        EXPECT_EQ(view.box(2)->selectedItem()->getIndex(), c);
        EXPECT_EQ(kyNames(view.box(3)), QStringList{QStringLiteral("D")});
        EXPECT_EQ(view.historyCount(), 0);
        // One signal for the whole path, not one for each column that was selected on the way.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(view.getCurrentCategory()->getIndex(), c);

        // Picked by the user, it is remembered; back and forward walk the entries.
        view.box(1)->selectAlone(view.box(1)->item(0));
        EXPECT_EQ(view.historyCount(), 1);
        view.box(0)->selectAlone(view.box(0)->item(0));
        EXPECT_EQ(view.historyCount(), 2);
        // Steps from position 1 back to 0, which is B. Walking the history selects again but adds
        // nothing, so the count stays at 2.
        view.historyPrev();
        EXPECT_EQ(view.historyPosition(), 0);
        EXPECT_EQ(view.getCurrentCategory()->getIndex(), b);
        EXPECT_EQ(view.historyCount(), 2);

        // The root has no entry of its own, so going there leaves just the first column.
        view.changeCategory(1);
        EXPECT_EQ(view.usedBoxes(), 1);
        // An unknown index changes nothing.
        view.changeCategory(424242);
        EXPECT_EQ(view.usedBoxes(), 1);
    });
}
