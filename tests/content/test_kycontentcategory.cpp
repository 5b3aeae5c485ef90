// The category entries of the category columns: their file chains, check states, the shared
// sub-category lists, and how an entry is drawn.
#include "kycontentviewtest.h"

#include "content/kycontentcategory.h"
#include "content/kycontentfile.h"
#include "style/kystyle.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>

namespace {

// The names keep the order of the item's list. Callers that care only about membership use
// contains or the size.
QStringList kyChildNames(const KyContentCategory& item)
{
    QStringList names;
    for (const KyContentCategory::SubCategory& entry : item.subCategories())
        names << entry.name;
    return names;
}

} // namespace

// The chain is built on demand and stops at 1000 files, although the category here has 1200. Its
// order must be that of the rows from the database.
TEST(KyContentCategory, TheFileChainHoldsTheFirstThousandRowsInTheDatabasesOrder)
{
    kyRunViews([](KyViewDb& db) {
        const int big = db.category("Big");
        auto* database = KyContentDBRunner::database();
        ASSERT_TRUE(database);
        QList<int> ids;
        // The number is padded to four digits, f0000 to f1199, so sorting by name and by number
        // gives the same order.
        for (int i = 0; i < 1200; ++i)
            ids << db.file(QStringLiteral("f%1.pz2").arg(i, 4, 10, QLatin1Char('0')), big);
        QList<KyContentTableStruct> rows;
        KyContentDBRunner::getContent(big, rows);
        ASSERT_EQ(rows.size(), 1200);
        KyContentCategory item(nullptr, big, false, QStringLiteral("Big"), false, 0, QString());
        // The chain is empty until hasFiles is called, which loads it. Asking for the first file
        // does not load anything by itself.
        EXPECT_EQ(item.getFirstFile(), nullptr);
        ASSERT_TRUE(item.hasFiles());
        int count = 0;
        for (KyContentFile* file = item.getFirstFile(); file; file = file->getNext(), ++count) {
            // This stops the loop if the chain is too long or runs in a circle, and it keeps the
            // index into the rows valid.
            ASSERT_LT(count, 1000);
            EXPECT_EQ(file->getContentIndex(), rows.at(count).id);
            EXPECT_EQ(file->getFullPath(), rows.at(count).path + rows.at(count).filename);
        }
        EXPECT_EQ(count, 1000);
        // An empty category has no chain.
        KyContentCategory empty(nullptr, db.category("Empty"), false, QStringLiteral("Empty"), false, 0, QString());
        EXPECT_FALSE(empty.hasFiles());
    });
}

// The state an entry was given decides its cycle. A plain start alternates between two states,
// while a partial start goes through three and returns to PARTIAL, so the mixed state can be
// restored.
TEST(KyContentCategory, CheckStatesStepAsTheirStartWas)
{
    kyRunViews([](KyViewDb&) {
        KyContentCategory item(nullptr, 5, true, QStringLiteral("A"), false, 0, QString());
        EXPECT_EQ(item.getCheckState(), UNCHECKED);
        const struct
        {
            CHECK_STATE start;
            QList<CHECK_STATE> steps;
        } cases[] = {
            {UNCHECKED, {CHECKED, UNCHECKED, CHECKED}},
            {CHECKED, {UNCHECKED, CHECKED}},
            {PARTIAL, {PARTIAL_CHECKED, PARTIAL_UNCHECKED, PARTIAL, PARTIAL_CHECKED}},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(int(k.start));
            // Setting the state also starts a new cycle, so a case does not depend on where the
            // previous one ended.
            item.setCheckState(k.start);
            for (CHECK_STATE next : k.steps) {
                item.toggleCheckState();
                EXPECT_EQ(item.getCheckState(), next);
            }
        }
    });
}

// Entries made for the same index use one common list. A change through one of them shows in the
// others without reading the database again.
TEST(KyContentCategory, ItemsOfOneIndexShareTheirSubCategoryList)
{
    kyRunViews([](KyViewDb& db) {
        const int parent = db.category("Parent");
        db.category("First", parent);
        KyContentCategory one(nullptr, parent, false, QStringLiteral("Parent"), false, 0, QString());
        KyContentCategory two(nullptr, parent, false, QStringLiteral("Parent"), false, 0, QString());
        // This first read fills the shared list. It has to come before "Unseen" is written, or
        // that row would be in the list from the start.
        EXPECT_EQ(kyChildNames(two), QStringList{QStringLiteral("First")});
        // Written to the database behind the cache's back: no item reads it again by itself.
        db.category("Unseen", parent);
        // Creating the category and its entry puts "Added" into the shared list, so the other
        // entry sees it too. The child is declared after its parent entry and is therefore
        // destroyed before it.
        KyContentCategory child(&one, KyContentCategory::createCategory(QStringLiteral("Added"), parent), false,
                                QStringLiteral("Added"), false, 0, QString());
        QListWidget box;
        // Without the forced read the box is filled from the shared list, so "Unseen" is missing.
        // "Added" stands before "First" although it was made later.
        two.fillListBox(&box, {}, false);
        QStringList shown;
        for (int i = 0; i < box.count(); ++i)
            shown << box.item(i)->text();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Added"), QStringLiteral("First")}));
        // A rename through one entry's child is seen by the other; a forced fill reads the rows.
        ASSERT_EQ(box.count(), 2);
        // The cast relies on fillListBox putting category entries into the box. Row 1 is "First"
        // in the order checked above.
        auto* first = static_cast<KyContentCategory*>(box.item(1));
        first->setName(QStringLiteral("Renamed"));
        EXPECT_TRUE(kyChildNames(one).contains(QStringLiteral("Renamed")));
        QListWidget forced;
        // The forced fill finds the renamed row, "Added" and "Unseen". It renews the shared list,
        // so the other entry has three names as well.
        one.fillListBox(&forced, {}, true);
        EXPECT_EQ(forced.count(), 3);
        EXPECT_EQ(kyChildNames(two).size(), 3);
    });
}

TEST(KyContentCategory, NewContentIsMarkedAndTheUncategorizedEntryIsPlain)
{
    kyRunViews([](KyViewDb& db) {
        const int top = db.category("Top");
        QListWidget box;
        box.resize(200, 100);
        // The list widget takes ownership when the entries are added, so they are not deleted
        // here.
        auto* marked = new KyContentCategory(nullptr, top, true, QStringLiteral("Top"), false, 0, QString());
        marked->setNew(true);
        auto* none = new KyContentCategory(nullptr, 0, true, QStringLiteral("Un-categorized"), false, 0, QString());
        box.addItem(none);
        box.addItem(marked);
        EXPECT_EQ(marked->paintedName(), QStringLiteral("*Top"));
        // The mark for new content is 0x10000, and passing true adds 0x8000, which gives 0x18000.
        EXPECT_EQ(marked->paintFlags(false), 0x10000u);
        EXPECT_EQ(marked->paintFlags(true), 0x18000u);
        marked->setNew(false);
        EXPECT_EQ(marked->paintFlags(false), 0u);
        EXPECT_EQ(marked->paintedName(), QStringLiteral("Top"));

        // The item text is empty although the entry has a name; drawing uses the painted name
        // instead.
        EXPECT_EQ(none->text(), QString());
        EXPECT_FALSE(none->canRename());
        // The entry for index 0 ignores a new name without reporting it.
        none->setName(QStringLiteral("Other"));
        EXPECT_EQ(none->getName(), QStringLiteral("Un-categorized"));
        EXPECT_TRUE(marked->canRename());

        // Drawn on white: only the entry for index 0 has the line two pixels above its bottom, and
        // only the category of the main tree a check box to hit.
        const auto draw = [&box](KyContentCategory* item) {
            QImage image(200, 20, QImage::Format_ARGB32);
            // A new image has undefined pixels, so it is filled before the colours are compared.
            image.fill(Qt::white);
            QPainter painter(&image);
            item->paint(&painter, QRect(0, 0, 200, 20), &box, false);
            // The painter must be finished before the image it draws on is handed out.
            painter.end();
            return image;
        };
        const QImage plain = draw(none);
        const QImage checked = draw(marked);
        // In a 20 pixel high entry the bottom row is 19, so the line is at 17. Row 5 of the same
        // column serves as plain background.
        EXPECT_NE(plain.pixel(150, 17), plain.pixel(150, 5));
        EXPECT_EQ(checked.pixel(150, 17), checked.pixel(150, 5));
        // Both entries were drawn into the same rectangle, so one point near the left edge tests
        // both.
        const QPoint inside = box.viewport()->mapToGlobal(QPoint(2, 10));
        EXPECT_FALSE(none->checkBoxHit(inside));
        EXPECT_TRUE(marked->checkBoxHit(inside));
        EXPECT_EQ(none->paintedName(), QStringLiteral("Un-categorized"));
    });
}

// Icons 0 to 14 are added to 0xF0000000, so 14 gives 0xF000000E. Numbers outside that range,
// negative ones included, give 0.
TEST(KyContentCategory, IconNumbersNameTheLibraryPixmaps)
{
    const struct
    {
        int icon;
        unsigned int pixmap;
    } cases[] = {{0, 0xF0000000u}, {5, 0xF0000005u}, {14, 0xF000000Eu}, {15, 0u}, {-1, 0u}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.icon);
        EXPECT_EQ(KyContentCategory::iconPixmapNumber(k.icon), k.pixmap);
    }
    // This ties the computed number to the constant of the style, so that the two cannot drift
    // apart.
    EXPECT_EQ(KyContentCategory::iconPixmapNumber(2), unsigned(KyStyle::LibraryNoImagePixmap));
}
