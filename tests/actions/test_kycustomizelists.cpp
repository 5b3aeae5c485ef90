// The four customize lists and their drags in a core with an interface: the payloads, the drop
// rules of the menu, toolbar, activity and action lists, and a real drag by xdotool on an X server
// of the case's own, where another program's drag is refused too.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kycustomizetestwindow.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "actions/kyactionlistview.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "actions/kyactionsframe.h"
#include "actions/kycustomizedlg.h"
#include "actions/kyactivitylistview.h"
#include "actions/kycustomizelistview.h"
#include "actions/kylvactiongroupitem.h"
#include "actions/kylvactionitem.h"
#include "actions/kylvactionitemdrag.h"
#include "actions/kylvactivityactionitem.h"
#include "actions/kylvactivityactionitemdrag.h"
#include "actions/kylvactivityitem.h"
#include "actions/kylvactivityitemdrag.h"
#include "actions/kylvbaritem.h"
#include "actions/kylvcustomactionitem.h"
#include "actions/kylvmainmenuitem.h"
#include "actions/kylvmenuactionitem.h"
#include "actions/kylvmenuitem.h"
#include "actions/kylvmenuitemdrag.h"
#include "actions/kylvmenusubmenuitem.h"
#include "actions/kylvpanemenuitem.h"
#include "actions/kylvtoolbaractionitem.h"
#include "actions/kylvtoolbarseparatoritem.h"
#include "actions/kymenulistview.h"
#include "actions/kytoolbarlistview.h"
#include "base/kydragregistry.h"
#include "base/kymessageservice.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kymainwindow.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"

#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A list's rows as text: column 0 of each row (for a row of an action, its class name without
// "Ky" and "Action"), its children in brackets.
QString kyTreeText(const QTreeWidgetItem* row)
{
    // Column 0 stands for headings, separators, toolbars and layouts. The three casts below
    // replace it only for rows that carry an action name, so the expected strings do not depend on
    // the actions' visible texts.
    QString text = row->text(0);
    QString name;
    if (auto* entry = dynamic_cast<const KyLVMenuActionItem*>(row))
        name = entry->getActionName();
    else if (auto* bar = dynamic_cast<const KyLVToolbarActionItem*>(row))
        name = bar->getActionName();
    else if (auto* activity = dynamic_cast<const KyLVActivityActionItem*>(row))
        name = activity->getActionName();
    // Cuts two characters in front and six behind: "KyNewAction" becomes "NewAction" and then
    // "New". The cut does not look at the letters, so it suits only names built as "Ky...Action".
    if (!name.isEmpty())
        text = name.mid(2).chopped(6);
    // A row without children gets no brackets. An empty sub-menu therefore reads "Empty" and not
    // "Empty[]", and "Recent[Save]" turns into "Recent" once Save has been moved away.
    if (row->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < row->childCount(); ++i)
            children << kyTreeText(row->child(i));
        text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return text;
}

// Joins the top-level rows with commas, for example "Two[Open],One[New]". The cases compare this
// one string, so a row that landed in the wrong place, was copied instead of moved, or vanished
// shows up in the same check.
QString kyTreeText(const QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << kyTreeText(list->topLevelItem(i));
    return rows.join(QLatin1Char(','));
}

// The returned object has no owner yet. Either a QDrag takes it through setMimeData, as in
// kyDuringDrag, or the caller must delete it, as kyDropFromOutside does with its unique_ptr. It
// must not be given to two drags.
QMimeData* kyMime(const QString& type, const QByteArray& payload)
{
    auto* data = new QMimeData;
    data->setData(type, payload);
    return data;
}

// A point of the row: its left part, in the upper or the lower half (or exactly its middle).
enum KyHalf { Upper, Lower, Middle };
// Scrolls first, because visualItemRect gives viewport coordinates that change with scrolling. The
// row must not lie under a closed parent, or it has no rectangle. For a row with top 20 and height
// 16, bottom is 35, so Upper gives 21, Middle (20 + 35) / 2 = 27 and Lower 34.
QPoint kyPointOn(QTreeWidget* list, const QTreeWidgetItem* row, KyHalf half)
{
    list->scrollToItem(row);
    const QRect rect = list->visualItemRect(row);
    const int middle = (rect.top() + rect.bottom()) / 2;
    const int y = half == Upper ? rect.top() + 1 : (half == Lower ? rect.bottom() - 1 : middle);
    return QPoint(rect.left() + 20, y);
}

// Runs inside while a drag of the data from source is under way, as the toolkit delivers the
// events of a drag: their source is the drag's.
void kyDuringDrag(QWidget* source, QMimeData* data, const std::function<void()>& inside)
{
    // Made on the heap with a parent, as QDrag asks, since the toolkit cleans it up after exec.
    // The drag also takes over the data, so callers must pass a heap object and leave it alone
    // afterwards.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    // Must be queued before exec, which blocks in its own event loop. The zero timer fires inside
    // that loop, when the toolkit already knows this drag and its source. Capturing by reference
    // is sound because exec returns only after the drag has ended, and the cancel here is what
    // ends it; without it the case would hang.
    QTimer::singleShot(0, source, [&]() {
        inside();
        QDrag::cancel();
    });
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

// The list's state just after the last drop of kyDropFrom, before the drag ends: what the drop
// itself left, whatever the X server's pointer does once the drag is cancelled.
struct KyAfterDrop
{
    // Both defaults differ from what the cases expect after a drop, which is false and 0. A check
    // made before any drop has filled the record therefore fails instead of passing by chance.
    bool dragging = true;
    int position = -1;
};
// Shared by the cases and overwritten by each kyDropFrom on a KyCustomizeListView. For another
// kind of list it keeps the values of the earlier drop, so read it right after the drop it belongs
// to.
KyAfterDrop kyAfterDrop;

// Delivers a drag's enter, move and drop to the list at the point during a drag from source.
// True when the drop was taken.
bool kyDropFrom(QWidget* source, QMimeData* data, QTreeWidget* list, QPoint at)
{
    // Written inside the callback and read after kyDuringDrag returns, which works because that
    // call does not return before the drag is over.
    bool accepted = false;
    kyDuringDrag(source, data, [&]() {
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        // Enter, move and drop go out in the order of a real drag, so the list can set up its drag
        // state and drop position before the drop uses them. They go to the viewport because a
        // scroll area receives its mouse and drag events there and passes them to its own
        // handlers.
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        // Ignored beforehand, so that isAccepted() afterwards reports a decision taken while the
        // event was handled and not a preset value.
        drop.ignore();
        QCoreApplication::sendEvent(list->viewport(), &drop);
        accepted = drop.isAccepted();
        // Recorded here, still inside the callback, because kyDuringDrag cancels the drag as soon
        // as the callback returns.
        if (auto* customize = qobject_cast<KyCustomizeListView*>(list))
            kyAfterDrop = {customize->isDragging(), customize->getDropPosition()};
    });
    return accepted;
}

// The same events without a drag of this process under way, as a drop from another program
// arrives: it has no source here.
bool kyDropFromOutside(QMimeData* data, QTreeWidget* list, QPoint at)
{
    // No QDrag takes the data over on this path, so this function owns it and frees it on return.
    // The events only borrow the pointer, which stays valid until after the last of them.
    std::unique_ptr<QMimeData> owned(data);
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    // Sent without a running QDrag, so source() of the events is null. That is the one thing that
    // tells this drop from one made by kyDropFrom with the same bytes.
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted();
}

// The custom flag becomes the first byte of the payload, "1" for a custom action and "0"
// otherwise, followed by the name and a zero byte.
QMimeData* kyActionData(const char* name, bool custom = false)
{
    return kyMime(KyLVActionItemDrag::mimeType(), KyLVActionItemDrag::encodeAction(QString::fromLatin1(name), custom));
}

// The type is a parameter because the lists use different formats: menu and toolbar rows travel as
// menu items, layouts and their action entries under formats of their own. The row must be alive
// and in its list when it is encoded.
QMimeData* kyRowData(const QString& type, const KyLVCustomItem* row)
{
    return kyMime(type, KyLVItemDrag::encodeRow(row));
}

// A window with the four lists, shown, in a core with an interface; no custom actions and no
// layouts from an earlier case's interface file.
void kyWithWindow(const std::function<void(KyActionMgr*, KyPaneMgr*, KyCustomizeTestWindow&)>& body)
{
    // The body returns void so that ASSERT macros can be used in it. A failed ASSERT leaves only
    // the function it stands in: here it skips the body, and inside a body it ends that body while
    // the interface is still taken down in the normal way.
    KyActionTest::runInterface([&](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->removeAllCustomActions();
        window->getPaneMgr()->removeAllLayouts();
        KyCustomizeTestWindow lists;
        lists.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lists));
        body(mgr, window->getPaneMgr(), lists);
    });
}

// The menu list of the cases: the main menu with "&File" (New, Open, the sub-menu "Recent" with
// Save, and the empty sub-menu "Empty") and "&Edit" (Undo), then an option menu with Copy.
struct KyMenuRows
{
    // Builds from the bottom up, because a new row is placed first among its siblings: Edit is
    // made before File, and Empty, Recent, Open and New in that order give
    // "New,Open,Recent,Empty". Changing the order of these lines changes the tree that the cases
    // compare with.
    explicit KyMenuRows(KyMenuListView* list, KyPaneMgr* panes)
    {
        // Deletes the rows of an earlier KyMenuRows on the same list, so the pointers kept in that
        // older object must not be used any more.
        list->clear();
        pane = new KyLVPaneMenuItem(list, panes->getPane(0));
        paneCopy = new KyLVMenuActionItem(QStringLiteral("KyCopyAction"), pane);
        main = new KyLVMainMenuItem(list);
        edit = new KyLVMenuSubmenuItem(QStringLiteral("&Edit"), main);
        undo = new KyLVMenuActionItem(QStringLiteral("KyUndoAction"), edit);
        file = new KyLVMenuSubmenuItem(QStringLiteral("&File"), main);
        empty = new KyLVMenuSubmenuItem(QStringLiteral("Empty"), file);
        recent = new KyLVMenuSubmenuItem(QStringLiteral("Recent"), file);
        save = new KyLVMenuActionItem(QStringLiteral("KySaveAction"), recent);
        open = new KyLVMenuActionItem(QStringLiteral("KyOpenAction"), file);
        newRow = new KyLVMenuActionItem(QStringLiteral("KyNewAction"), file);
        // Rows under a closed parent have no rectangle on screen, and kyPointOn needs one for
        // every row a case aims at.
        list->expandAll();
    }
    // Borrowed pointers: the rows belong to the tree. A drop that moves a row keeps the pointer
    // usable, which the cases rely on when they compare parents and children afterwards.
    KyLVCustomItem* pane;
    KyLVCustomItem* paneCopy;
    KyLVCustomItem* main;
    KyLVCustomItem* edit;
    KyLVCustomItem* undo;
    KyLVCustomItem* file;
    KyLVCustomItem* empty;
    KyLVCustomItem* recent;
    KyLVCustomItem* save;
    KyLVCustomItem* open;
    KyLVCustomItem* newRow;
};

} // namespace

// Covers the two kinds of payload. An action travels as readable bytes that describe it fully,
// while a row travels as an identifier that has meaning only for the running process and the row's
// list.
TEST(KyLVDrags, PayloadsCarryTheEncodedActionOrAnIdentifierOfTheRow)
{
    // The length is given because the array ends in a zero byte that a plain C string would lose:
    // 1 flag, 11 letters and 1 zero byte make 13. For "Custom3" below it is 1 + 7 + 1 = 9.
    EXPECT_EQ(KyLVActionItemDrag::encodeAction(QStringLiteral("KyNewAction"), false),
              QByteArray("0KyNewAction\0", 13));
    EXPECT_EQ(KyLVActionItemDrag::encodeAction(QStringLiteral("Custom3"), true), QByteArray("1Custom3\0", 9));
    kyWithWindow([](KyActionMgr* mgr, KyPaneMgr*, KyCustomizeTestWindow& lists) {
        lists.fill();
        // The action list's drags, made from the selected row.
        KyLVActionItem* newRow = nullptr;
        // Searches by type and text, so the case does not depend on the group or position in which
        // fill() puts the row. The type is tested before the cast to KyLVActionItem.
        for (QTreeWidgetItemIterator it(lists.actions); *it; ++it) {
            if ((*it)->type() == 0x1201 && (*it)->text(0) == QStringLiteral("&New"))
                newRow = static_cast<KyLVActionItem*>(*it);
        }
        ASSERT_NE(newRow, nullptr);
        lists.actions->setCurrentItem(newRow);
        // dragObject() works from the current row, hence the setCurrentItem before it. The drag is
        // never executed here, so the toolkit does not clean it up and the unique_ptr has to.
        std::unique_ptr<QDrag> drag(lists.actions->dragObject());
        ASSERT_NE(drag, nullptr);
        EXPECT_TRUE(lists.actions->isDragging());
        EXPECT_EQ(drag->source(), lists.actions);
        EXPECT_EQ(drag->mimeData()->data(KyLVActionItemDrag::mimeType()), QByteArray("0KyNewAction\0", 13));
        // The new row is put under the first group by hand, as the list was filled before the
        // action existed. Its payload must start with "1", which is how a receiving list tells a
        // custom action from a built-in one.
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QString());
        auto* custom = new KyLVCustomActionItem(QStringLiteral("Custom0"), lists.actions->topLevelItem(0));
        lists.actions->setCurrentItem(custom);
        drag.reset(lists.actions->dragObject());
        EXPECT_EQ(drag->mimeData()->data(KyLVActionItemDrag::mimeType()), QByteArray("1Custom0\0", 9));
        // A group row gives no drag.
        lists.actions->setCurrentItem(lists.actions->topLevelItem(0));
        EXPECT_EQ(lists.actions->dragObject(), nullptr);

        // Rows travel as the run's token, the list's handle and the row's identifier.
        KyMenuRows rows(lists.menus, kyApp->getInterface()->getPaneMgr());
        // An encoded row has the form token:handle:identifier. The token ties it to this run and
        // the handle to one list, so the bytes mean nothing in another process or for another
        // list.
        const QByteArray payload = KyLVItemDrag::encodeRow(rows.open);
        EXPECT_TRUE(payload.startsWith(KyDragRegistry::runToken() + ':')) << payload.toStdString();
        // The row's address in decimal must not appear in the bytes. Decoding goes by identifier,
        // so a payload can never be turned back into a pointer without a lookup.
        EXPECT_FALSE(payload.contains(QByteArray::number(quintptr(rows.open)))) << "no address";
        std::unique_ptr<QMimeData> data(kyMime(KyLVMenuItemDrag::mimeType(), payload));
        EXPECT_EQ(KyLVMenuItemDrag::decodeMenuItemPtr(data.get(), lists.menus), rows.open);
        // The main menu and option menu rows cannot be dragged; entries can.
        for (QTreeWidgetItem* row : {static_cast<QTreeWidgetItem*>(rows.main), static_cast<QTreeWidgetItem*>(rows.pane)}) {
            // The drag is made from the current row, so the refusal has to be checked row by row:
            // the main menu first, then the option menu.
            lists.menus->setCurrentItem(row);
            EXPECT_EQ(lists.menus->dragObject(), nullptr);
        }
        // A sub-menu counts as an entry here and may be dragged with everything in it. Decoding
        // the drag's data against the same list must give back the very same row.
        lists.menus->setCurrentItem(rows.recent);
        drag.reset(lists.menus->dragObject());
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(KyLVMenuItemDrag::decodeMenuItemPtr(drag->mimeData(), lists.menus), rows.recent);
    });
}

// Pins the texts as well as the behaviour. Constructors given null still produce a drag that has
// its format, and decoders given foreign data return null, each with one warning.
TEST(KyLVDrags, NullArgumentsAndSourcesWithoutTheFormatWarn)
{
    // Drags need the toolkit running.
    kyWithWindow([](KyActionMgr*, KyPaneMgr*, KyCustomizeTestWindow&) {
        KyMessageCatcher messages;
        {
            // The inner block ends the life of the four drags before the messages are compared, so
            // a warning raised while they are destroyed would also be caught.
            KyLVActionItemDrag action(QString(), nullptr, false);
            KyLVMenuItemDrag menu(nullptr, nullptr);
            KyLVActivityItemDrag activity(nullptr, nullptr);
            KyLVActivityActionItemDrag entry(nullptr, nullptr);
            // A null name leaves only the flag and the closing zero byte, so the payload is two
            // bytes long and still has the general form of an encoded action.
            EXPECT_EQ(action.mimeData()->data(KyLVActionItemDrag::mimeType()), QByteArray("0\0", 2));
            // The format names are written out instead of taken from mimeType(), so that a change
            // of the name itself is noticed.
            EXPECT_TRUE(menu.mimeData()->hasFormat(QStringLiteral("KavStudio/menuitem-ptr")));
            EXPECT_TRUE(activity.mimeData()->hasFormat(QStringLiteral("KavStudio/activityitem-ptr")));
            EXPECT_TRUE(entry.mimeData()->hasFormat(QStringLiteral("KavStudio/activityactionitem-ptr")));
        }
        // Compares the whole list, so the warnings must come in the order in which the drags were
        // made, with no further ones between them.
        EXPECT_EQ(messages.warnings(),
                  QStringList({QStringLiteral("NULL string passed to KyLVActionItemDrag::KyLVActionItemDrag()"),
                               QStringLiteral("NULL menu item pointer passed to KyLVMenuItemDrag::KyLVMenuItemDrag()"),
                               QStringLiteral("NULL menu item pointer passed to KyLVActivityItemDrag::KyLVActivityItemDrag()"),
                               QStringLiteral("NULL menu item pointer passed to KyLVActivityActionItemDrag::KyLVActivityItemDrag()")}));
        messages.clear();
        // Lives on the stack because it is handed only to decoders, which read it, and never to a
        // drag that would take it over.
        QMimeData other;
        other.setText(QStringLiteral("text"));
        EXPECT_TRUE(KyLVActionItemDrag::decodeMenuItemPtr(&other).isNull());
        // The list argument is null as well, yet the expected warning is about the format, so data
        // without the format has to be turned away without needing a list.
        EXPECT_EQ(KyLVMenuItemDrag::decodeMenuItemPtr(&other, nullptr), nullptr);
        EXPECT_EQ(KyLVActivityItemDrag::decodeMenuItemPtr(&other, nullptr), nullptr);
        EXPECT_EQ(KyLVActivityActionItemDrag::decodeMenuItemPtr(&other, nullptr), nullptr);
        EXPECT_EQ(messages.warnings(),
                  QStringList({QStringLiteral("MIME source passed to KyLVActionItemDrag::decodeMenuItemPtr() does not "
                                              "provide KavStudio/encodedAction-className."),
                               QStringLiteral("MIME source passed to KyLVMenuItemDrag::decodeMenuItemPtr() does not provide "
                                              "KavStudio/menuitem-ptr."),
                               QStringLiteral("MIME source passed to KyLVActivityItemDrag::decodeMenuItemPtr() does not "
                                              "provide KavStudio/activityitem-ptr."),
                               QStringLiteral("MIME source passed to KyLVActivityActionItemDrag::decodeMenuItemPtr() does "
                                              "not provide KavStudio/activityactionitem-ptr.")}));
    });
}

TEST(KyLVDrags, PayloadsThatNameNoLiveRowOfTheListAreRefused)
{
    kyWithWindow([](KyActionMgr*, KyPaneMgr* panes, KyCustomizeTestWindow& lists) {
        KyMenuRows rows(lists.menus, panes);
        auto* bar = new KyLVBarItem(lists.toolbars, QStringLiteral("Bar"));
        // Encoded while it is alive and then deleted. The token and the handle in the payload stay
        // right, so only the lookup of the identifier can reveal that the row is gone.
        auto* gone = new KyLVMenuActionItem(QStringLiteral("KyExitAction"), rows.file);
        const QByteArray goneRow = KyLVItemDrag::encodeRow(gone);
        delete gone;
        const QByteArray open = KyLVItemDrag::encodeRow(rows.open);
        // Only the token in front is exchanged; the handle and the identifier still name a live
        // row. The refusal must therefore come from the token alone.
        QByteArray otherRun = open;
        otherRun.replace(0, KyDragRegistry::runToken().size(), "1-deadbeef");
        // Each payload is wrong in a different part: token, list, deleted identifier, identifier
        // 0, no proper form at all, and no bytes. A new check in the decoder should get a row of
        // its own here.
        const struct {
            const char* name;
            QByteArray payload;
        } cases[] = {
            {"another run", otherRun},
            {"another list's row", KyLVItemDrag::encodeRow(bar)},
            {"a deleted row", goneRow},
            {"no row", KyDragRegistry::runToken() + ':' + QByteArray::number(KyDragRegistry::handleFor(lists.menus)) + ":0"},
            {"garbage", QByteArray("\xff\x01:::", 5)},
            {"empty", QByteArray()},
        };
        const QString before = kyTreeText(lists.menus);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The payload is wrapped twice, once for the direct decode and once for the drop
            // below, because the drag takes over the data it is given.
            std::unique_ptr<QMimeData> data(kyMime(KyLVMenuItemDrag::mimeType(), c.payload));
            KyMessageCatcher messages;
            EXPECT_EQ(KyLVMenuItemDrag::decodeMenuItemPtr(data.get(), lists.menus), nullptr);
            EXPECT_TRUE(messages.hasWarning(QStringLiteral(
                "MIME source passed to KyLVMenuItemDrag::decodeMenuItemPtr() does not provide KavStudio/menuitem-ptr.")));
            // The same bytes through the whole drop path, with the list itself as source. The
            // source is acceptable, so what stops the drop is the payload that decodes to null.
            EXPECT_FALSE(kyDropFrom(lists.menus, kyMime(KyLVMenuItemDrag::mimeType(), c.payload), lists.menus,
                                    kyPointOn(lists.menus, rows.undo, Lower)));
            EXPECT_TRUE(messages.hasWarning(QStringLiteral("Null pointer in KyMenuListView::dropEvent()")));
            EXPECT_EQ(kyTreeText(lists.menus), before);
        }
        // This run's payload of a live row, but from outside the process or from another list.
        EXPECT_FALSE(kyDropFromOutside(kyMime(KyLVMenuItemDrag::mimeType(), open), lists.menus,
                                       kyPointOn(lists.menus, rows.undo, Lower)));
        // The payload names a live row of the menu list, but the drag starts from the toolbar
        // list. A row has to come from the list that receives it, so good bytes are not enough.
        EXPECT_FALSE(kyDropFrom(lists.toolbars, kyMime(KyLVMenuItemDrag::mimeType(), open), lists.menus,
                                kyPointOn(lists.menus, rows.undo, Lower)));
        // An encoded action carries no token, so its bytes alone cannot show where it comes from.
        // With no source in this process the drop is turned down although the payload is well
        // formed.
        EXPECT_FALSE(kyDropFromOutside(kyActionData("KyNewAction"), lists.menus, kyPointOn(lists.menus, rows.undo, Lower)));
        EXPECT_EQ(kyTreeText(lists.menus), before);

        // An encoded action must end with its zero byte, and only there.
        for (const QByteArray& bad : {QByteArray("0KyNewAction"), QByteArray("0KyNew\0Action\0", 14), QByteArray("\0", 1)}) {
            // The three arrays lack the closing zero byte, have one in the middle of the name (14
            // bytes in all), or consist of nothing but the zero byte and so have no flag.
            std::unique_ptr<QMimeData> data(kyMime(KyLVActionItemDrag::mimeType(), bad));
            KyMessageCatcher messages;
            EXPECT_TRUE(KyLVActionItemDrag::decodeMenuItemPtr(data.get()).isNull());
            // Exactly one warning for each bad array, counted before the drop below decodes the
            // same bytes again and may add more.
            EXPECT_EQ(messages.warnings().size(), 1);
            EXPECT_FALSE(kyDropFrom(lists.actions, kyMime(KyLVActionItemDrag::mimeType(), bad), lists.menus,
                                    kyPointOn(lists.menus, rows.undo, Lower)));
            EXPECT_EQ(kyTreeText(lists.menus), before);
        }
        // The same payload of this run from the list itself moves the row.
        EXPECT_TRUE(kyDropFrom(lists.menus, kyMime(KyLVMenuItemDrag::mimeType(), open), lists.menus,
                               kyPointOn(lists.menus, rows.undo, Lower)));
        // Counterpart to the refusals: the bytes and the target row are those used above from
        // outside and from the toolbar list. Only the source differs, which shows that the earlier
        // drops failed because of it.
        EXPECT_EQ(rows.open->parent(), rows.edit);
    });
}

// One table of drops, each run on freshly built rows. The action list stands as source where a new
// action is dropped, and the menu list itself where one of its rows is moved.
TEST(KyMenuListView, DropsFollowTheRulesOfTheMenuList)
{
    kyWithWindow([](KyActionMgr*, KyPaneMgr* panes, KyCustomizeTestWindow& lists) {
        KyMenuListView* list = lists.menus;
        const QString start = kyTreeText(list);
        // Data and target are functions because the rows they name are built anew for each case. A
        // null "after" means that the list must stay as it was, and a null "warning" means that
        // messages are not looked at. The %1 in "after" takes the option menu's title, which comes
        // from the pane and is not fixed here.
        const struct {
            const char* name;
            std::function<QMimeData*(KyMenuRows&)> data;
            bool fromActions;
            std::function<KyLVCustomItem*(KyMenuRows&)> target;
            KyHalf half;
            const char* after;
            const char* warning;
        } cases[] = {
            {"an action after an entry inside a sub-menu", [](KyMenuRows&) { return kyActionData("KyExitAction"); }, true,
             [](KyMenuRows& r) { return r.save; }, Lower,
             "Main Menu[&File[New,Open,Recent[Save,Exit],Empty],&Edit[Undo]],%1[Copy]", nullptr},
            {"an action on a sub-menu row", [](KyMenuRows&) { return kyActionData("KyExitAction"); }, true,
             [](KyMenuRows& r) { return r.recent; }, Lower,
             "Main Menu[&File[New,Open,Recent[Exit,Save],Empty],&Edit[Undo]],%1[Copy]", nullptr},
            {"an action on a pane-menu row", [](KyMenuRows&) { return kyActionData("KyExitAction"); }, true,
             [](KyMenuRows& r) { return r.pane; }, Upper,
             "Main Menu[&File[New,Open,Recent[Save],Empty],&Edit[Undo]],%1[Exit,Copy]", nullptr},
            {"an action on the main menu", [](KyMenuRows&) { return kyActionData("KyExitAction"); }, true,
             [](KyMenuRows& r) { return r.main; }, Lower, nullptr, nullptr},
            {"an entry on the main menu",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.open); }, false,
             [](KyMenuRows& r) { return r.main; }, Upper, nullptr, nullptr},
            {"an entry on a menu of the menu bar, lower half",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.save); }, false,
             [](KyMenuRows& r) { return r.edit; }, Lower,
             "Main Menu[&File[New,Open,Recent,Empty],&Edit[Save,Undo]],%1[Copy]", nullptr},
            {"an entry on a menu of the menu bar, upper half",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.save); }, false,
             [](KyMenuRows& r) { return r.edit; }, Upper,
             "Main Menu[&File[New,Open,Recent,Empty],&Edit[Save,Undo]],%1[Copy]", nullptr},
            {"an entry on the upper half of the entry after it",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.newRow); }, false,
             [](KyMenuRows& r) { return r.open; }, Upper, nullptr, nullptr},
            {"an entry on the lower half of the entry after it",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.newRow); }, false,
             [](KyMenuRows& r) { return r.open; }, Lower,
             "Main Menu[&File[Open,New,Recent[Save],Empty],&Edit[Undo]],%1[Copy]", nullptr},
            {"an entry before another, into an option menu",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.undo); }, false,
             [](KyMenuRows& r) { return r.paneCopy; }, Upper,
             "Main Menu[&File[New,Open,Recent[Save],Empty],&Edit],%1[Undo,Copy]", nullptr},
            {"an encoding of 2", [](KyMenuRows&) { return kyMime(KyLVActionItemDrag::mimeType(), QByteArray("2KyExitAction\0", 14)); },
             true, [](KyMenuRows& r) { return r.open; }, Lower, nullptr,
             "Invalid action encoding in KyMenuListView::dropEvent()"},
            {"an empty sub-menu with a row below it",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.undo); }, false,
             [](KyMenuRows& r) {
                 // Recent after Empty, so a row lies below the empty sub-menu.
                 KyLVCustomItem::moveRow(r.empty, r.file->treeWidget(), r.file, 2);
                 // Moving Empty to index 2 turns "New,Open,Recent,Empty" into
                 // "New,Open,Empty,Recent". With Recent below it, Empty takes the dropped row as a
                 // child; as the last row of the list it would not, as the end of this test shows.
                 return r.empty;
             },
             Lower, "Main Menu[&File[New,Open,Empty[Undo],Recent[Save]],&Edit],%1[Copy]", nullptr},
            {"a sub-menu onto one of its own entries",
             [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.recent); }, false,
             [](KyMenuRows& r) { return r.save; }, Lower, nullptr, nullptr},
            {"a row onto itself", [&](KyMenuRows& r) { return kyRowData(KyLVMenuItemDrag::mimeType(), r.open); }, false,
             [](KyMenuRows& r) { return r.open; }, Lower, nullptr, nullptr},
        };
        (void)start;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            KyMenuRows rows(list, panes);
            // Runs before the text is taken, since a target function may rearrange the rows first.
            // The rows are then opened again, so that kyPointOn finds the target on screen.
            KyLVCustomItem* target = c.target(rows);
            list->expandAll();
            const QString before = kyTreeText(list);
            KyMessageCatcher messages;
            // The cast gives both branches of the conditional a common type, as the two lists are
            // of different classes. The result is not checked here; the list's text below decides.
            kyDropFrom(c.fromActions ? static_cast<QWidget*>(lists.actions) : list, c.data(rows), list,
                       kyPointOn(list, target, c.half));
            const QString expected = c.after ? QString::fromUtf8(c.after).arg(rows.pane->text(0)) : before;
            EXPECT_EQ(kyTreeText(list), expected);
            if (c.warning)
                EXPECT_TRUE(messages.hasWarning(QString::fromLatin1(c.warning))) << messages.all().join('\n').toStdString();
            // Holds for refused drops too: whichever way a drop ends, the list must forget its
            // drop position and its dragging state, or the indicator line would stay on screen.
            EXPECT_EQ(kyAfterDrop.position, 0);
            EXPECT_FALSE(kyAfterDrop.dragging);
        }
        // A closed sub-menu or option menu that takes an action opens.
        {
            KyMenuRows rows(list, panes);
            // Each target is closed before the drop. The new entry must stand first in it, as in
            // the table above, and must be visible because the target was opened.
            for (KyLVCustomItem* target : {rows.recent, rows.pane}) {
                target->setExpanded(false);
                kyDropFrom(lists.actions, kyActionData("KyExitAction"), list, kyPointOn(list, target, Lower));
                EXPECT_TRUE(target->isExpanded());
                EXPECT_EQ(kyTreeText(target->child(0)), QStringLiteral("Exit"));
            }
            // The same for a row that is moved and not created: the pointer comparison below shows
            // that the row itself changed its parent and was not replaced by a copy.
            rows.edit->setExpanded(false);
            kyDropFrom(list, kyRowData(KyLVMenuItemDrag::mimeType(), rows.open), list, kyPointOn(list, rows.edit, Lower));
            EXPECT_TRUE(rows.edit->isExpanded());
            EXPECT_EQ(rows.edit->child(0), rows.open);
        }
        // The empty sub-menu as the list's last row takes the row as its next sibling.
        list->clear();
        auto* main = new KyLVMainMenuItem(list);
        auto* file = new KyLVMenuSubmenuItem(QStringLiteral("&File"), main);
        // Open is created after Empty and so stands before it: "&File[Open,Empty]". That makes
        // Empty the last row of the whole list, which is the condition this part is about.
        auto* empty = new KyLVMenuSubmenuItem(QStringLiteral("Empty"), file);
        auto* open = new KyLVMenuActionItem(QStringLiteral("KyOpenAction"), file);
        list->expandAll();
        // The expected text is "[Empty,Open]" and not "[Empty[Open]]". Compare the table's case of
        // an empty sub-menu with a row below it, where the dropped row goes inside.
        kyDropFrom(list, kyRowData(KyLVMenuItemDrag::mimeType(), open), list, kyPointOn(list, empty, Lower));
        EXPECT_EQ(kyTreeText(list), QStringLiteral("Main Menu[&File[Empty,Open]]"));
    });
}

TEST(KyMenuListView, TheDropIndicatorFollowsTheHalfOfTheRow)
{
    // QRect's right and bottom are the last pixels inside: 10 + 100 - 1 = 109 and 20 + 16 - 1 =
    // 35. Position 1 gives the line along the top, 2 the one along the bottom, and 0 stands for no
    // position and gives a null line.
    EXPECT_EQ(KyLVMenuItem::dropIndicator(QRect(10, 20, 100, 16), 1), QLine(10, 20, 109, 20));
    EXPECT_EQ(KyLVMenuItem::dropIndicator(QRect(10, 20, 100, 16), 2), QLine(10, 35, 109, 35));
    EXPECT_TRUE(KyLVMenuItem::dropIndicator(QRect(10, 20, 100, 16), 0).isNull());
    kyWithWindow([](KyActionMgr*, KyPaneMgr* panes, KyCustomizeTestWindow& lists) {
        KyMenuRows rows(lists.menus, panes);
        // The exact middle counts as the lower half. For a row from 20 to 35 kyPointOn aims at 27
        // for Middle, and the expected position is 2 as for Lower.
        const struct {
            KyHalf half;
            int position;
        } cases[] = {{Upper, 1}, {Middle, 2}, {Lower, 2}};
        int position = -1;
        // Sends enter and move but no drop, because the position has to be read while the drag
        // hovers; after a drop the list has set it back to 0.
        const auto move = [&](QMimeData* data, KyHalf half) {
            bool accepted = false;
            kyDuringDrag(lists.actions, data, [&]() {
                const QPoint at = kyPointOn(lists.menus, rows.open, half);
                QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(lists.menus->viewport(), &enter);
                QDragMoveEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                // Ignored beforehand for the same reason as the drop in kyDropFrom: a true result
                // must come from the handling of the event.
                event.ignore();
                QCoreApplication::sendEvent(lists.menus->viewport(), &event);
                accepted = event.isAccepted();
                // Read inside the callback, before the drag is cancelled, and carried out through
                // the captured variable.
                position = lists.menus->getDropPosition();
                EXPECT_TRUE(lists.menus->isDragging());
            });
            return accepted;
        };
        for (const auto& c : cases) {
            EXPECT_TRUE(move(kyActionData("KyExitAction"), c.half));
            EXPECT_EQ(position, c.position);
            // The row under the pointer becomes the current one during the drag, so the current
            // row is also the one the indicator belongs to.
            EXPECT_EQ(lists.menus->currentItem(), rows.open);
        }
        // The line is drawn where the list shows it: along the top of the row, or along its bottom.
        for (const KyHalf half : {Upper, Lower}) {
            QImage shot;
            QRect rect;
            auto* data = kyActionData("KyExitAction");
            kyDuringDrag(lists.actions, data, [&]() {
                const QPoint at = kyPointOn(lists.menus, rows.open, half);
                QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(lists.menus->viewport(), &enter);
                QDragMoveEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(lists.menus->viewport(), &event);
                // The rectangle and the picture are taken in the same callback, while the line is
                // still shown. Both are relative to the viewport, so rect.top() can be used
                // directly as a line of the image when one logical pixel is one image pixel.
                rect = lists.menus->visualItemRect(rows.open);
                shot = lists.menus->viewport()->grab().toImage();
            });
            const QColor ink = lists.menus->palette().color(QPalette::Text);
            // Leaves out a few pixels at each end and asks for more than nine tenths in the text
            // colour. At a width of 104 it looks at 99 pixels and needs more than 100 * 9 / 10 =
            // 90. The letters of the row have the same colour but do not fill a pixel line that
            // far.
            const auto inked = [&](int y) {
                int count = 0;
                for (int x = rect.left() + 2; x < rect.right() - 2; ++x)
                    count += shot.pixelColor(x, y) == ink ? 1 : 0;
                return count > (rect.width() - 4) * 9 / 10;
            };
            // Both edges are checked for both halves, so a line at the wrong edge or at both edges
            // fails.
            EXPECT_EQ(inked(rect.top()), half == Upper);
            EXPECT_EQ(inked(rect.bottom()), half == Lower);
        }
        // A drag of another kind is not taken.
        auto* text = new QMimeData;
        text->setText(QStringLiteral("x"));
        // The lambda also expects isDragging() to be true, so the list counts itself as in a drag
        // even while it turns the data down. Only the acceptance differs from the cases above.
        EXPECT_FALSE(move(text, Upper));
    });
}

// A chain of drops on one tree: each step starts from the result of the one before, so inserting
// or removing a step changes the expected texts after it.
TEST(KyToolbarListView, ToolbarRowsMoveAmongTheToolbarsAndActionsJoinThem)
{
    kyWithWindow([](KyActionMgr*, KyPaneMgr*, KyCustomizeTestWindow& lists) {
        KyToolbarListView* list = lists.toolbars;
        // New rows are placed first here as well, so the calls run from last to first and the tree
        // reads "One[New,----------,Save],Two[Open]".
        const auto build = [list]() {
            list->clear();
            auto* two = new KyLVBarItem(list, QStringLiteral("Two"));
            new KyLVToolbarActionItem(QStringLiteral("KyOpenAction"), two);
            auto* one = new KyLVBarItem(list, QStringLiteral("One"));
            new KyLVToolbarActionItem(QStringLiteral("KySaveAction"), one);
            new KyLVToolbarSeparatorItem(one);
            new KyLVToolbarActionItem(QStringLiteral("KyNewAction"), one);
            list->expandAll();
        };
        build();
        // These pointers are used until the end, also after the toolbars have changed places. That
        // works because a drop moves the row and does not make a new one.
        QTreeWidgetItem* one = list->topLevelItem(0);
        QTreeWidgetItem* two = list->topLevelItem(1);
        // A toolbar row on the lower half of another toolbar's entry: after that toolbar and its entries.
        kyDropFrom(list, kyRowData(KyLVMenuItemDrag::mimeType(), static_cast<KyLVCustomItem*>(one)), list,
                   kyPointOn(list, two->child(0), Lower));
        // Dropping on Open inside Two puts One after the whole of Two and not between its entries.
        // One takes its three entries along in their old order.
        EXPECT_EQ(kyTreeText(list), QStringLiteral("Two[Open],One[New,----------,Save]"));
        // An action on a toolbar row stands first in it.
        kyDropFrom(lists.actions, kyActionData("KyExitAction"), list, kyPointOn(list, one, Lower));
        EXPECT_EQ(kyTreeText(list), QStringLiteral("Two[Open],One[Exit,New,----------,Save]"));
        // An entry onto another toolbar's entry moves there; onto a toolbar row it only opens it.
        kyDropFrom(list, kyRowData(KyLVMenuItemDrag::mimeType(), static_cast<KyLVCustomItem*>(one->child(3))), list,
                   kyPointOn(list, two->child(0), Upper));
        // child(3) of "One[Exit,New,----------,Save]" is Save. Dropped on the upper half of Open,
        // it goes before it.
        EXPECT_EQ(kyTreeText(list), QStringLiteral("Two[Save,Open],One[Exit,New,----------]"));
        kyDropFrom(list, kyRowData(KyLVMenuItemDrag::mimeType(), static_cast<KyLVCustomItem*>(one->child(0))), list,
                   kyPointOn(list, two, Lower));
        // Here the list differs from the menu list, where an entry dropped on a menu's own row
        // becomes its first child. The text stays as it was although the drop was aimed at a valid
        // toolbar.
        EXPECT_EQ(kyTreeText(list), QStringLiteral("Two[Save,Open],One[Exit,New,----------]"));
        // A toolbar onto its own entry, a bad encoding: nothing.
        KyMessageCatcher messages;
        kyDropFrom(list, kyRowData(KyLVMenuItemDrag::mimeType(), static_cast<KyLVCustomItem*>(one)), list,
                   kyPointOn(list, one->child(1), Lower));
        // The bytes are complete and end with the zero byte, so they decode. Only the first
        // character, neither 0 nor 1, is wrong, and the drop handler itself has to notice that.
        kyDropFrom(lists.actions, kyMime(KyLVActionItemDrag::mimeType(), QByteArray("7KyExitAction\0", 14)), list,
                   kyPointOn(list, one, Lower));
        EXPECT_EQ(kyTreeText(list), QStringLiteral("Two[Save,Open],One[Exit,New,----------]"));
        EXPECT_TRUE(messages.hasWarning(QStringLiteral("Invalid action encoding in KyToolbarListView::dropEvent()")));
        // The first toolbar's row: the toolbar dropped on its upper half goes first.
        kyDropFrom(list, kyRowData(KyLVMenuItemDrag::mimeType(), static_cast<KyLVCustomItem*>(one)), list,
                   kyPointOn(list, two, Upper));
        EXPECT_EQ(kyTreeText(list), QStringLiteral("One[Exit,New,----------],Two[Save,Open]"));
        // Toolbar rows and entries can be dragged, as in the menu list.
        list->setCurrentItem(two);
        // Never executed, so the unique_ptr frees it. The current row is a toolbar, a top-level
        // row, while the menu list gives no drag for its top-level rows.
        std::unique_ptr<QDrag> drag(list->dragObject());
        EXPECT_NE(drag, nullptr);
    });
}

TEST(KyActivityListView, LayoutsAndEntriesMoveAndActionsJoinTheActions)
{
    kyWithWindow([](KyActionMgr*, KyPaneMgr* panes, KyCustomizeTestWindow& lists) {
        KyActivityListView* list = lists.activities;
        // Each layout gets a separator and then New, so that every "Actions" row starts as
        // "Actions[----------,New]" and a moved entry can be told from the separator that stays.
        for (const char* label : {"First", "Second", "Third"}) {
            auto* layout = new KyPaneLayout(QString::fromLatin1(label), QString());
            layout->addActivityActionItem(new KyActivityActionItem(KyActivityActionItem::Separator));
            auto* entry = new KyActivityActionItem(KyActivityActionItem::Action);
            entry->setAction(QStringLiteral("KyNewAction"));
            layout->addActivityActionItem(entry);
            panes->addLayout(layout);
        }
        lists.fillActivities();
        list->expandAll();
        // Only the top-level labels, since the cases with layouts are about their order. The
        // entries are compared separately through kyTreeText.
        const auto layoutRows = [list]() {
            QStringList labels;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                labels << list->topLevelItem(i)->text(0);
            return labels.join(QLatin1Char(','));
        };
        ASSERT_EQ(layoutRows(), QStringLiteral("First,Second,Third"));
        auto* first = static_cast<KyLVCustomItem*>(list->topLevelItem(0));
        auto* third = static_cast<KyLVCustomItem*>(list->topLevelItem(2));
        // The upper half of Third is used on purpose: the layout still lands after it. Unlike in
        // the menu list, the half of the row does not choose between before and after here.
        EXPECT_TRUE(kyDropFrom(list, kyRowData(KyLVActivityItemDrag::mimeType(), first), list, kyPointOn(list, third, Upper)));
        EXPECT_EQ(layoutRows(), QStringLiteral("Second,Third,First"));
        EXPECT_FALSE(kyDropFrom(list, kyRowData(KyLVActivityItemDrag::mimeType(), first), list, kyPointOn(list, first, Upper)));
        EXPECT_EQ(layoutRows(), QStringLiteral("Second,Third,First"));
        // Not onto an "Actions" row.
        EXPECT_FALSE(kyDropFrom(list, kyRowData(KyLVActivityItemDrag::mimeType(), first), list,
                                kyPointOn(list, third->child(0), Upper)));
        EXPECT_EQ(layoutRows(), QStringLiteral("Second,Third,First"));

        // An entry moves between the "Actions" rows of two layouts.
        QTreeWidgetItem* firstActions = first->child(0);
        QTreeWidgetItem* thirdActions = third->child(0);
        auto* moved = static_cast<KyLVCustomItem*>(firstActions->child(1));
        EXPECT_TRUE(kyDropFrom(list, kyRowData(KyLVActivityActionItemDrag::mimeType(), moved), list,
                               kyPointOn(list, thirdActions->child(0), Lower)));
        EXPECT_EQ(kyTreeText(firstActions), QStringLiteral("Actions[----------]"));
        // The moved New stands right after the separator it was dropped on, in front of Third's
        // own New. The two read the same in this text, so the pointer "moved" is what names the
        // right one in the next step.
        EXPECT_EQ(kyTreeText(thirdActions), QStringLiteral("Actions[----------,New,New]"));
        // On itself it keeps its place; onto a toolbar-state row nothing happens.
        kyDropFrom(list, kyRowData(KyLVActivityActionItemDrag::mimeType(), moved), list, kyPointOn(list, moved, Lower));
        EXPECT_EQ(kyTreeText(thirdActions), QStringLiteral("Actions[----------,New,New]"));

        // An action on an "Actions" row stands first; on an entry right after it.
        kyDropFrom(lists.actions, kyActionData("KyExitAction"), list, kyPointOn(list, firstActions, Upper));
        EXPECT_EQ(kyTreeText(firstActions), QStringLiteral("Actions[Exit,----------]"));
        // Upper half again, and again the result is after the entry: Open comes behind Exit and
        // not before it.
        kyDropFrom(lists.actions, kyActionData("KyOpenAction"), list, kyPointOn(list, firstActions->child(0), Upper));
        EXPECT_EQ(kyTreeText(firstActions), QStringLiteral("Actions[Exit,Open,----------]"));
        ASSERT_EQ(firstActions->childCount(), 3);
        // The text cannot show which kind of row was made, so the type is compared: 0x1310 for the
        // built-in action here and 0x1311 below for the one flagged as custom.
        EXPECT_EQ(firstActions->child(1)->type(), 0x1310);
        // The custom actions were all removed when the window was made, so none called Custom5 is
        // registered. The drop still makes a row, because it goes by the flag and the name in the
        // payload. From here on the count and the type are compared, not the text.
        kyDropFrom(lists.actions, kyActionData("Custom5", true), list, kyPointOn(list, firstActions->child(2), Upper));
        ASSERT_EQ(firstActions->childCount(), 4);
        EXPECT_EQ(firstActions->child(3)->type(), 0x1311);
        KyMessageCatcher messages;
        kyDropFrom(lists.actions, kyMime(KyLVActionItemDrag::mimeType(), QByteArray("xKyExitAction\0", 14)), list,
                   kyPointOn(list, firstActions, Upper));
        EXPECT_TRUE(messages.hasWarning(QStringLiteral("Invalid action encoding in KyActivityListView::dropEvent()")));
        // The count shows that a bad flag adds no row, not even an empty one.
        EXPECT_EQ(firstActions->childCount(), 4);
        // Only "Actions" rows and entries take actions.
        kyDropFrom(lists.actions, kyActionData("KyExitAction"), list, kyPointOn(list, first, Upper));
        kyDropFrom(lists.actions, kyActionData("KyExitAction"), list, kyPointOn(list, first->child(1), Upper));
        // Neither drop may add a child to the layout row itself, and the toolbar-state row must
        // still have exactly one row for each toolbar.
        EXPECT_EQ(first->childCount(), 2);
        EXPECT_EQ(first->child(1)->childCount(), panes->getNumToolBars());
    });
}

// The action list is only a source of drags. The case also covers what it shares with the other
// lists, the headers and the context menu signal, and how it divides its width.
TEST(KyActionListView, RefusesEveryDropAndSharesItsWidthSixToFour)
{
    kyWithWindow([](KyActionMgr*, KyPaneMgr*, KyCustomizeTestWindow& lists) {
        lists.fillActions();
        KyActionListView* list = lists.actions;
        list->expandAll();
        const QString before = kyTreeText(list);
        QTreeWidgetItem* row = list->topLevelItem(0);
        // The list itself as source and a well-formed action: everything another list would ask
        // for is given, and the drop is still refused.
        EXPECT_FALSE(kyDropFrom(list, kyActionData("KyExitAction"), list, kyPointOn(list, row, Lower)));
        EXPECT_EQ(kyTreeText(list), before);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Action"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Shortcut"));
        EXPECT_EQ(lists.menus->headerItem()->text(0), QStringLiteral("Item"));
        EXPECT_EQ(lists.activities->headerItem()->text(1), QStringLiteral("Enabled"));

        // The context menu event of a right click on a row asks for the row's menu, as the pages
        // want it.
        QSignalSpy asked(list, &KyCustomizeListView::contextMenuRequested);
        // The event needs both forms of the point: the viewport position finds the row, and the
        // global one is passed on in the signal so that a menu can be opened there.
        const QPoint at = kyPointOn(list, row, Lower);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &menu);
        // Waits instead of reading the count at once, so the signal may also come from a later
        // turn of the event loop. The ASSERT protects the reads of asked.at(0) below.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return asked.count() == 1; }, 5000));
        EXPECT_EQ(asked.at(0).at(0).value<QTreeWidgetItem*>(), row);
        EXPECT_EQ(asked.at(0).at(1).toPoint(), list->viewport()->mapToGlobal(at));
        EXPECT_EQ(asked.at(0).at(2).toInt(), 0);

        // The holder owns the list made on the next line and deletes it at the end of the block.
        QWidget holder;
        auto* alone = new KyActionListView(&holder);
        alone->resize(200, 300);
        holder.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
        // The columns share the viewport, not the whole widget. Adding the difference to each size
        // gives the viewport exactly the width the case names, whatever frame the style draws.
        const int frame = alone->width() - alone->viewport()->width();
        alone->resize(101 + frame, 300);
        ASSERT_EQ(alone->viewport()->width(), 101);
        // Six tenths of 101 is 60.6, cut to 60, and the second column gets the remaining 41.
        // Taking the rest and not four tenths, which would be 40, leaves no gap of one pixel.
        EXPECT_EQ(alone->columnWidth(0), 60);
        EXPECT_EQ(alone->columnWidth(1), 41);
        alone->resize(250 + frame, 300);
        EXPECT_EQ(alone->columnWidth(0), 150);
        EXPECT_EQ(alone->columnWidth(1), 100);
    });
}

// The only case here that does not build the drag events itself: the pointer is moved on a real X
// server, so the start of the drag, the toolkit's drag protocol and the drop are all exercised
// together.
TEST(KyCustomizeLists, AnActionDraggedWithThePointerLandsInTheMenuAndAnotherProgramsDragIsRefused)
{
    KyPrivateXServer display;
    // Has to run before kyWithWindow, so that the interface started there connects to this server,
    // where no other window or pointer can disturb the drag.
    ASSERT_TRUE(display.start());
    kyWithWindow([](KyActionMgr*, KyPaneMgr* panes, KyCustomizeTestWindow& lists) {
        lists.move(40, 40);
        lists.fillActions();
        KyMenuRows rows(lists.menus, panes);
        lists.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&lists));
        KyLVActionItem* exit = nullptr;
        for (QTreeWidgetItemIterator it(lists.actions); *it; ++it) {
            // Looks for the action's class name and not the row's text. The null test on
            // getAction() comes first, because the line below reads the action's meta object.
            if ((*it)->type() == 0x1201 && static_cast<KyLVActionItem*>(*it)->getAction() &&
                QString::fromLatin1(static_cast<KyLVActionItem*>(*it)->getAction()->metaObject()->className()) ==
                    QStringLiteral("KyNewAction"))
                exit = static_cast<KyLVActionItem*>(*it);
        }
        ASSERT_NE(exit, nullptr);
        lists.actions->scrollToItem(exit);
        QTest::qWait(100);
        // Pointer positions are screen positions, so both points are mapped from their viewports.
        // They are computed after the scrolling and the short wait; a later scroll or move of the
        // window would make them wrong.
        const QPoint from = lists.actions->viewport()->mapToGlobal(kyPointOn(lists.actions, exit, Middle));
        const QPoint to = lists.menus->viewport()->mapToGlobal(kyPointOn(lists.menus, rows.newRow, Lower));
        ASSERT_TRUE(kyDragWithPointer(from, to));
        // File starts with four entries (New, Open, Recent, Empty), so five means that the drop
        // has arrived. Waiting is needed because the events of the drag come through the X server
        // and must be processed first.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return rows.file->childCount() == 5; }, 5000)) << kyTreeText(lists.menus).toStdString();
        // The drop was on the lower half of New at index 0, so the added entry is at index 1. Its
        // type is checked before the cast that reads the name.
        QTreeWidgetItem* added = rows.file->child(1);
        EXPECT_EQ(added->type(), 0x1103);
        EXPECT_EQ(static_cast<KyLVMenuActionItem*>(added)->getActionName(), QStringLiteral("KyNewAction"));
        EXPECT_EQ(rows.file->child(0), rows.newRow);
        EXPECT_FALSE(lists.menus->isDragging());
        EXPECT_FALSE(lists.actions->isDragging());

        // Another program offers the same bytes: refused, the list unchanged.
        const QString before = kyTreeText(lists.menus);
        // A process of its own is needed: a drag started in this one would have a source here and
        // would not count as foreign.
        QProcess source;
        source.setProgram(KyTestHome::binaryDir() + QStringLiteral("/tests/bin/kypanedragsource"));
        // Passed as hex because a command-line argument ends at its first zero byte and would lose
        // the last of the 14 bytes (1 flag, 12 letters, 1 zero byte).
        source.setArguments({QString::fromLatin1(QByteArray("0KyExitAction\0", 14).toHex()),
                             KyLVActionItemDrag::mimeType(), QStringLiteral("hex")});
        source.start();
        ASSERT_TRUE(source.waitForStarted(5000));
        ASSERT_TRUE(source.waitForReadyRead(20000));
        // The first line the program prints holds two numbers, used below as the screen point
        // where the pointer picks up its drag. Reading only after waitForReadyRead makes sure that
        // the program has got that far.
        const QList<QByteArray> at = source.readLine().trimmed().split(' ');
        ASSERT_EQ(at.size(), 2);
        EXPECT_TRUE(kyDragWithPointer(QPoint(at.at(0).toInt(), at.at(1).toInt()), to));
        // Tells the program to end, so that its whole report can be read afterwards. The list's
        // text alone would not do: it would also stay the same if the drag had never reached the
        // list.
        source.write("quit\n");
        ASSERT_TRUE(source.waitForFinished(10000));
        const QByteArray report = source.readAll();
        EXPECT_TRUE(report.contains("ignored")) << report.toStdString();
        EXPECT_EQ(kyTreeText(lists.menus), before);
    });
}

// Follows a custom action through the whole dialog: made on the actions page, renamed in its row,
// dragged into a menu, and built into the real menu by accepting the dialog.
TEST(KyCustomizeDlg, ACustomActionMadeInTheDialogAndDraggedIntoAMenuIsInTheMenuAcceptRebuilds)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->removeAllCustomActions();
        std::unique_ptr<KyCustomizeDlg> dialog(new KyCustomizeDlg(window));
        dialog->show();
        QApplication::processEvents();
        // The menu list is looked up inside MenusTab and not in the whole dialog, so that the
        // search cannot end at a list on another page. The ASSERT below covers a missing page as
        // well as a missing list.
        auto* actions = dialog->findChild<KyActionListView*>();
        auto* page = dialog->findChild<QWidget*>(QStringLiteral("MenusTab"));
        auto* menus = page ? page->findChild<KyMenuListView*>() : nullptr;
        ASSERT_TRUE(actions && menus);
        // Made through the page, the custom action dialog accepted.
        KyMessageService::queueAnswer(1);
        // The answer has to be queued before this call, since the dialog that createCustom opens
        // takes it while the call is still running.
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog->getActionsFrame(), "createCustom"));
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        const QString name = mgr->getCustomActionName(0);
        // Relies on the new row being made the current one. The null check and the comparison of
        // the name confirm that it is the row of the action just created.
        auto* row = static_cast<KyLVCustomActionItem*>(actions->currentItem());
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->getName(), name);
        // Changes the row only. The action takes the text when the dialog is accepted, which is
        // what the check after the click looks at.
        row->setMenuText(QStringLiteral("Made Here"));

        QTreeWidgetItem* main = menus->topLevelItem(0);
        ASSERT_EQ(main->type(), int(KyLVCustomItem::MainMenuType));
        // Both levels are opened so that the target has a rectangle for kyPointOn to aim at.
        main->setExpanded(true);
        QTreeWidgetItem* sub = main->child(0);
        sub->setExpanded(true);
        ASSERT_GT(sub->childCount(), 0);
        QTreeWidgetItem* target = sub->child(0);
        menus->setCurrentItem(target);
        // The lower half of the first entry, so the new one goes to index 1. The flag is true, as
        // the name belongs to a custom action; the type check that follows confirms that the list
        // made a custom row from it.
        EXPECT_TRUE(kyDropFrom(actions, kyActionData(qPrintable(name), true), menus, kyPointOn(menus, target, Lower)));
        ASSERT_EQ(sub->child(1)->type(), int(KyLVCustomItem::MenuCustomActionType));

        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        // The page of the actions applied first: the action has its text when the menu takes it.
        EXPECT_EQ(mgr->getCustomActionText(0), QStringLiteral("Made Here"));
        // Reads the rebuilt menu itself and not the list: the first menu of the menu bar
        // corresponds to the first child of the main menu row used above.
        const QString menu = KyActionTest::menuText(mgr->getMenu()->itemListIterator().at(0)->getSubMenu());
        EXPECT_TRUE(menu.contains(QStringLiteral("C:") + name)) << menu.toStdString();
        // Index 1 of the comma-separated text is the second entry, the place where the row was
        // dropped. value(1) gives an empty string when there are fewer entries, so a short menu
        // fails the comparison instead of reading past the end.
        EXPECT_EQ(menu.split(QLatin1Char(',')).value(1), QStringLiteral("C:") + name);
    });
}
