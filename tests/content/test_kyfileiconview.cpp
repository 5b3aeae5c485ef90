// The file view of the library pane: its entries and their drag, the delayed file tips and the
// text they show.
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentlistdrag.h"
#include "content/kyfileicontooltip.h"
#include "content/kyfileiconview.h"
#include "content/kylibrarypaneloadedevent.h"
#include "content/kylibraryviewfile.h"
#include "content/kysetcontentfolderevent.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

namespace {

// Makes a folder below the test home with the named files in it, all empty, and returns its path.
// Each file is closed when its QFile goes out of scope.
QString kyIconFolder(const QString& name, const QStringList& files)
{
    const QString root = KyAppTest::home() + QLatin1Char('/') + name;
    QDir().mkpath(root);
    for (const QString& file : files) {
        QFile out(root + QLatin1Char('/') + file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    }
    return root;
}

// Delivers a mouse move with no button pressed straight to the viewport. The handler has run by
// the time this returns, and the real cursor stays where it is.
void kyMove(QWidget* viewport, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

// Runs the body inside a started application and fails if it was never reached. A failed ASSERT in
// the body leaves the body alone, so the application still ends in order. Tests may call this
// several times, each with a new core.
void kyRunCore(const std::function<void()>& body)
{
    KyAppTestCore core({}, false, false);
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        body();
    }));
    EXPECT_TRUE(ran);
}

} // namespace

// The drag is built from the selected entries, but other list items can be selected too. The test
// mixes one in, checks the order and the empty selection, and ends with a file that has no folder.
TEST(KyFileIconView, EntriesAreTaggedAndADragCarriesOnlyThemInOrder)
{
    const QString root = kyIconFolder(QStringLiteral("icons"), {QStringLiteral("a.kav"), QStringLiteral("b.kav"), QStringLiteral("c.kav")});
    kyRunCore([&]() {
        KyTSharedPointer<KyContentFolder> folder(new KyContentFolder(root, KyContentFolder::NATIVE_TYPE, nullptr));
        folder->loadFiles();
        KyFileIconView view(nullptr, "FileView");
        // Each entry is placed after the one before it, which keeps the view in the order of the
        // folder's files.
        QListWidgetItem* previous = nullptr;
        for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
            previous = new KyLibraryViewFile(file, &view, previous, true);
        auto* other = new QListWidgetItem(QStringLiteral("other"));
        // Goes in at row 1, so the rows are now a, other, b and c.
        view.insertItem(1, other);
        ASSERT_EQ(view.count(), 4);
        // The constant does not fit a signed 32-bit int, so the expected value takes the same
        // conversion. The cast holds because row 0 is a KyLibraryViewFile; the plain item has no
        // such tag.
        EXPECT_EQ(static_cast<KyLibraryViewFile*>(view.item(0))->rtti(), int(0x88881234));
        EXPECT_EQ(view.item(0)->text(), QStringLiteral("a"));
        EXPECT_EQ(view.item(2)->text(), QStringLiteral("b"));
        view.selectAll();
        // Row 2 is b. That leaves a, other and c selected, and the drag must carry just a and c.
        view.item(2)->setSelected(false);
        // The test owns the drag and deletes it without ever starting it; its mime data is all
        // that is looked at.
        std::unique_ptr<QDrag> drag(view.dragObject());
        KyTArray<KyContentLocation> locations;
        KyContentListDrag::decodeContentList(drag->mimeData(), locations);
        ASSERT_EQ(locations.count(), 2);
        EXPECT_EQ(locations[0].getFileName(), QStringLiteral("a.kav"));
        EXPECT_EQ(locations[1].getFileName(), QStringLiteral("c.kav"));
        EXPECT_EQ(locations[0].getFolderPath(), root);
        view.clearSelection();
        // With nothing selected there is still a drag object, and its list decodes to no entries.
        std::unique_ptr<QDrag> none(view.dragObject());
        KyTArray<KyContentLocation> empty;
        KyContentListDrag::decodeContentList(none->mimeData(), empty);
        EXPECT_EQ(empty.count(), 0);

        // A file of the database has no folder: its name is its full path.
        KyTSharedPointer<KyContentFile> loose(new KyContentFile(7, root + QStringLiteral("/a.kav"), nullptr));
        auto* looseItem = new KyLibraryViewFile(loose, &view, nullptr, false);
        looseItem->setSelected(true);
        std::unique_ptr<QDrag> single(view.dragObject());
        KyTArray<KyContentLocation> one;
        KyContentListDrag::decodeContentList(single->mimeData(), one);
        ASSERT_EQ(one.count(), 1);
        EXPECT_EQ(one[0].getContentIndex(), 7);
        EXPECT_EQ(one[0].getFileName(), root + QStringLiteral("/a.kav"));
        EXPECT_EQ(one[0].getFolderPath(), QString());
        // Deleting a list item also takes it out of its view, so the view does not delete it a
        // second time.
        delete looseItem;

        // Both numbers lie above QEvent::User, which is 1000, in the range Qt leaves to
        // applications.
        EXPECT_EQ(KyLibraryPaneLoadedEvent().type(), QEvent::Type(1019));
        KySetContentFolderEvent set(root);
        EXPECT_EQ(set.type(), QEvent::Type(1014));
        EXPECT_EQ(set.getFolder(), root);
    });
}

// Follows the tip through its states: switched off, waiting over an item, shown, and hidden again
// over empty space. The text is built when the mouse enters an item, before the wait is over.
TEST(KyFileIconView, TipsWaitForTheMouseToRestOnAnItem)
{
    const QString root = kyIconFolder(QStringLiteral("tips"), {QStringLiteral("a.kav"), QStringLiteral("b.kav")});
    kyRunCore([&]() {
        KyTSharedPointer<KyContentFolder> folder(new KyContentFolder(root, KyContentFolder::NATIVE_TYPE, nullptr));
        folder->loadFiles();
        KyFileIconView view(nullptr, "FileView");
        view.resize(400, 300);
        QListWidgetItem* previous = nullptr;
        for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
            previous = new KyLibraryViewFile(file, &view, previous, true);
        view.show();
        // The item rectangles are used as mouse targets, so the view is sized, shown and laid out
        // before they are read.
        QCoreApplication::processEvents();
        const QRect first = view.visualItemRect(view.item(0));
        const QRect second = view.visualItemRect(view.item(1));
        // If the two items overlapped, a move from one to the other could stay within the first,
        // and the checks below would mean nothing.
        ASSERT_FALSE(first.intersects(second));
        QTextBrowser* tip = view.tooltip()->browser();

        // Off: nothing is built and nothing waits.
        EXPECT_FALSE(view.fileTooltipsShown());
        kyMove(view.viewport(), first.center());
        EXPECT_FALSE(view.tooltipTimer()->isActive());
        EXPECT_TRUE(tip->toPlainText().isEmpty());

        view.toggleFileTooltips();
        ASSERT_TRUE(view.fileTooltipsShown());
        kyMove(view.viewport(), second.center());
        ASSERT_TRUE(view.tooltipTimer()->isActive());
        EXPECT_EQ(view.tooltipTimer()->interval(), 1500);
        EXPECT_TRUE(tip->toPlainText().contains(QStringLiteral("b.kav")));
        // Within the item nothing happens, the text stays.
        tip->setPlainText(QStringLiteral("kept"));
        kyMove(view.viewport(), second.center() + QPoint(2, 2));
        EXPECT_EQ(tip->toPlainText(), QStringLiteral("kept"));
        // Another item builds its text and waits again.
        kyMove(view.viewport(), first.center());
        EXPECT_TRUE(tip->toPlainText().contains(QStringLiteral("a.kav")));
        EXPECT_TRUE(view.tooltipTimer()->isActive());
        // The wait ends in the tip, which hides itself after six seconds.
        QMetaObject::invokeMethod(view.tooltipTimer(), "timeout", Qt::DirectConnection);
        EXPECT_FALSE(view.tooltipTimer()->isActive());
        EXPECT_TRUE(view.tooltip()->isVisible());
        const QList<QTimer*> timers = view.tooltip()->findChildren<QTimer*>();
        // The tip has a single timer, the one that hides it, so the first one found is the right
        // one.
        ASSERT_EQ(timers.size(), 1);
        EXPECT_TRUE(timers.first()->isActive());
        EXPECT_EQ(timers.first()->interval(), 6000);
        // Empty space hides it and stops the wait.
        kyMove(view.viewport(), QPoint(view.viewport()->width() - 2, view.viewport()->height() - 2));
        EXPECT_FALSE(view.tooltip()->isVisible());
        EXPECT_FALSE(view.tooltipTimer()->isActive());
    });
}

TEST(KyFileIconToolTip, SizesVersionsAndPlacement)
{
    // The sizes sit on both sides of each change of unit. Values are cut and not rounded: 1048575
    // is just under 1024 Kb and shows 1023, and 4294967295 is just under 4 Gb and shows 3.9. The
    // last one needs more than 32 bits.
    const struct
    {
        qint64 size;
        const char* text;
    } sizes[] = {{0, "0 bytes"},           {1023, "1023 bytes"},     {1024, "1 Kb"},          {1048575, "1023 Kb"},
                 {1048576, "1.0 Mb"},      {1572864, "1.5 Mb"},      {1073741824, "1.0 Gb"}, {4294967295LL, "3.9 Gb"},
                 {5368709120LL, "5.0 Gb"}};
    for (const auto& k : sizes) {
        SCOPED_TRACE(k.size);
        EXPECT_EQ(KyFileIconToolTip::sizeText(k.size), QString::fromUtf8(k.text));
    }
    // One byte per part, from the highest to the lowest.
    EXPECT_EQ(KyFileIconToolTip::versionText(0x01020304u), QStringLiteral("1.2.3.4"));
    const QRect screen(0, 0, 1280, 1024);
    // The tip stands 10 pixels right of and below the cursor unless it would leave the screen;
    // then it is set back from the last pixel by its own size. For the cursor at 1270, 100 that
    // gives 1279 - 200 = 1079 across and 110 down. Each direction is decided alone.
    const struct
    {
        QPoint cursor;
        QPoint at;
    } places[] = {{{100, 100}, {110, 110}}, {{1270, 100}, {1079, 110}}, {{100, 1020}, {110, 923}}, {{1279, 1023}, {1079, 923}}};
    for (const auto& k : places) {
        SCOPED_TRACE(k.cursor.x());
        EXPECT_EQ(KyFileIconToolTip::placement(k.cursor, QSize(200, 100), screen), k.at);
    }
}

// Name, mail and web address come out of the file and go into HTML. They have to be read as typed,
// and an address becomes a link just for the web form, with mail as the other choice.
TEST(KyFileIconToolTip, AuthorsAreShownAsTextAndOnlyWebAddressesLink)
{
    const QString root = kyIconFolder(QStringLiteral("authors"), {});
    const struct
    {
        const char* name;
        const char* email;
        const char* url;
        // The address as the reader must see it, even where it is not made into a link.
        const char* shown;
        // Null where no link is expected: C has neither a web address nor mail. B has mail, so its
        // link is the mailto form.
        const char* link;
    } cases[] = {
        {"<b>A</b> \"x\"", "", "https://example.org", "<b>A</b> \"x\"", "https://example.org"},
        {"B", "b@example.org", "javascript:alert(1)", "javascript:alert(1)", "mailto:b@example.org"},
        {"C", "", "file:///etc/hosts", "file:///etc/hosts", nullptr},
    };
    int i = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The author is stored in a run of its own, so the application that saves the file below
        // starts with it already in place.
        kyRunCore([&]() {
            KyAuthor author(QString::fromUtf8(k.name), QString::fromUtf8(k.email), QString::fromUtf8(k.url));
            ASSERT_TRUE(writeAuthorData(&author));
        });
        const QString path = root + QStringLiteral("/file%1.kav").arg(i++);
        kyRunCore([&]() {
            {
                // The inner block ends the writer's life before the file is read again, and
                // isCommitted confirms that the scene has reached its final name.
                KyOutFile out(path, QStringLiteral("Scene"), QString());
                ASSERT_EQ(out.open(true), 0u);
                out.close();
                ASSERT_TRUE(out.isCommitted());
            }
            KyTSharedPointer<KyContentFile> file(new KyContentFile(1, path, nullptr));
            QTextBrowser browser;
            // Goes through a real browser: the name with its tags appears in the plain text only
            // if the tip escaped it, since markup would have been consumed.
            browser.setHtml(KyFileIconToolTip::tooltipText(file));
            const QString plain = browser.toPlainText();
            EXPECT_TRUE(plain.contains(QString::fromUtf8(k.name))) << plain.toStdString();
            EXPECT_TRUE(plain.contains(QString::fromUtf8(k.shown))) << plain.toStdString();
            EXPECT_TRUE(plain.contains(QStringLiteral("Scene")));
            EXPECT_TRUE(plain.contains(KyFileIconToolTip::versionText(KyApp::getVersion())));
            const QString html = KyFileIconToolTip::tooltipText(file);
            EXPECT_FALSE(html.contains(QStringLiteral("<b>A</b>")));
            EXPECT_FALSE(html.contains(QStringLiteral("href=\"javascript")));
            EXPECT_FALSE(html.contains(QStringLiteral("href=\"file")));
            if (k.link)
                EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(QString::fromUtf8(k.link)))) << html.toStdString();
            KyFileIconView view(nullptr, "FileView");
            // The browser inside the tip follows no link by itself, so a click cannot replace the
            // tip's content or open anything from there.
            EXPECT_FALSE(view.tooltip()->browser()->openLinks());
            EXPECT_FALSE(view.tooltip()->browser()->openExternalLinks());
        });
    }
}

// Hovering must never bring up a question or an error. Files that cannot be read get a tip with no
// author, version or type, and the message service receives no request.
TEST(KyFileIconToolTip, FilesThatDoNotOpenHaveNoAuthorAndAskNothing)
{
    const QString root = kyIconFolder(QStringLiteral("noauthor"), {});
    kyRunCore([&]() {
        const QString newer = root + QStringLiteral("/newer.kav");
        QFile out(newer);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QByteArray header("KAVB");
        char word[4];
        // A version far above the current one, stored low byte first behind the four-letter mark.
        // With the eight zero bytes that follow, the header has 16 bytes.
        qToLittleEndian<quint32>(0xFFFFFFF0u, word);
        header.append(word, 4);
        header.append(QByteArray(8, '\0'));
        out.write(header);
        out.close();
        // Clears what the start of the application may have left, so the check at the end is about
        // the tips alone.
        KyMessageService::clearRequests();
        // Version 0 is older than any reader takes.
        const QString unversioned = root + QStringLiteral("/unversioned.kav");
        QFile zero(unversioned);
        ASSERT_TRUE(zero.open(QIODevice::WriteOnly));
        // The same 16 bytes in length, with the version word and all that follows at zero.
        zero.write(QByteArray("KAVB") + QByteArray(12, '\0'));
        zero.close();
        // The last two names are not created here: one has the scene ending and the other a
        // foreign one.
        for (const QString& path : {newer, unversioned, root + QStringLiteral("/missing.kav"), root + QStringLiteral("/plain.obj")}) {
            SCOPED_TRACE(path.toStdString());
            KyTSharedPointer<KyContentFile> file(new KyContentFile(1, path, nullptr));
            const QString html = KyFileIconToolTip::tooltipText(file);
            EXPECT_TRUE(html.contains(QStringLiteral("No Author Information")));
            EXPECT_FALSE(html.contains(QStringLiteral("Version:")));
            EXPECT_FALSE(html.contains(QStringLiteral("Type:")));
        }
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        KyTSharedPointer<KyContentFile> missing(new KyContentFile(1, root + QStringLiteral("/missing.kav"), nullptr));
        // A missing file still gets its rows: the size reads 0 bytes and the creation date stays
        // blank.
        EXPECT_TRUE(KyFileIconToolTip::tooltipText(missing).contains(QStringLiteral("<tr><td>Size:</td><td>0 bytes</td></tr>")));
        EXPECT_TRUE(KyFileIconToolTip::tooltipText(missing).contains(QStringLiteral("<tr><td>Created:</td><td></td></tr>")));
    });
}

// Tells an empty comment from no comment. The heading follows whether the string is null and not
// whether it has text, so the two must stay apart all the way through writing and reading.
TEST(KyFileIconToolTip, AnEmptyCommentStillHasItsHeadingAndNoCommentHasNone)
{
    const QString root = kyIconFolder(QStringLiteral("comments"), {});
    kyRunCore([&]() {
        // A stored author gives the tip its author part, which is checked in every case along with
        // the heading.
        KyAuthor author(QStringLiteral("Ann"), QString(), QString());
        ASSERT_TRUE(writeAuthorData(&author));
    });
    const struct
    {
        const char* what;
        QString comment;
        bool heading;
    } cases[] = {
        // A comment of its end mark alone reads back empty, not null.
        {"empty", QString(QChar(0)), true},
        {"none", QString(), false},
        {"text", QStringLiteral("Seated <pose>"), true},
    };
    int i = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = root + QStringLiteral("/comment%1.kav").arg(i++);
        kyRunCore([&]() {
            {
                KyOutFile out(path, QStringLiteral("Scene"), k.comment);
                ASSERT_EQ(out.open(true), 0u);
                out.close();
                ASSERT_TRUE(out.isCommitted());
            }
            KyTSharedPointer<KyContentFile> file(new KyContentFile(1, path, nullptr));
            const QString html = KyFileIconToolTip::tooltipText(file);
            EXPECT_TRUE(html.contains(QStringLiteral("Ann"))) << html.toStdString();
            EXPECT_EQ(html.contains(QStringLiteral("<b><u>Comments:</u></b>")), k.heading) << html.toStdString();
            // True for "Seated <pose>" alone: the null comment has size 0 and the end mark size 1.
            // The comment must appear in its escaped form, with &lt; and &gt; around pose.
            if (k.comment.size() > 1)
                EXPECT_TRUE(html.contains(k.comment.toHtmlEscaped())) << html.toStdString();
        });
    }
}
