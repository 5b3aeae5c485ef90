// The base dialog: its button row, the content area, and the roads out of it.
#include "kydialogtest.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "interface/kybasicdialog.h"
#include "style/kystyle.h"
#include "kyteststyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWhatsThis>

#include <algorithm>
#include <functional>

using namespace KyDialogTestUtil;

namespace {

// Records the calls that reach a concrete dialog's overrides.
class KyRecordingDialog : public KyBasicDialog
{
public:
    using KyBasicDialog::KyBasicDialog;

    // Both overrides append to this one list, so comparing it with {"apply"} checks the order, the
    // number of calls and that reject did not run as well.
    QStringList calls;
    // Rewritten by each apply(), so it holds the state at the latest call. It is also false when
    // apply() has not run, which is why tests check calls too.
    bool hiddenAtApply = false;

protected:
    // Records without calling the base. isHidden() is read inside the call, since after exec()
    // returns the dialog is hidden in any case and the order could no longer be told.
    void apply() override
    {
        calls << QStringLiteral("apply");
        hiddenAtApply = isHidden();
    }
    // The call is recorded first and then passed on to the base, because closing the dialog is
    // left to it. Without that, exec() would not return in the Cancel and Escape cases.
    void reject() override
    {
        calls << QStringLiteral("reject");
        KyBasicDialog::reject();
    }
};

// The search goes through all descendants, so it also finds buttons nested in the row's box, and
// hidden ones. The result is null when no button has the name, and many callers use it unchecked.
QPushButton* kyButton(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The object names (or texts) of the row's visible buttons, left to right.
QStringList kyVisibleRow(QWidget* dialog)
{
    QList<QAbstractButton*> buttons;
    // isVisible() is false for every child until the dialog itself is shown, so a caller must show
    // the dialog first or gets an empty list.
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isVisible())
            buttons << b;
    }
    // findChildren() follows the object tree, not the screen. The positions are mapped to the
    // window because x() alone is relative to each button's own parent.
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x(); });
    QStringList names;
    // Buttons that a test adds carry just a text, so they appear as "Extra", while the dialog's
    // own buttons appear under their object names.
    for (QAbstractButton* b : buttons)
        names << (b->objectName().isEmpty() ? b->text() : b->objectName());
    return names;
}

// Gives the x just past the widget's right edge in window coordinates: a button at 400 that is 80
// wide gives 480.
int kyRight(QWidget* w)
{
    return w->mapTo(w->window(), QPoint(w->width(), 0)).x();
}

// A style whose what's-this image is a plain red square.
class KyPixmapStyle : public KyTestStyle
{
public:
    QPixmap standardPixmap(StandardPixmap id, const QStyleOption* option, const QWidget* widget) const override
    {
        // The id is compared as a number because the constant comes from KyStyle rather than from
        // Qt's enum. Other ids go on to the base style.
        if (unsigned(id) != KyStyle::WhatsThisSmallPixmap)
            return KyTestStyle::standardPixmap(id, option, widget);
        // Width and height differ, so an icon size with the two swapped would fail the iconSize()
        // check.
        QPixmap pixmap(11, 13);
        pixmap.fill(Qt::red);
        return pixmap;
    }
};

} // namespace

using KyBasicDialogTest = KyDialogTest;

// Each case changes a new dialog before it is shown, then checks the order by name and the spacing
// by pixel position. The order alone can't show where the stretch lies.
TEST_F(KyBasicDialogTest, ButtonRowFromLeftToRight)
{
    struct Case {
        const char* name;
        std::function<void(KyBasicDialog&)> change;
        QStringList row;
        // Tells apart the cases that add a button at 1 and at 2. Both expect the same row of
        // names, and they differ only in the side of the stretch on which the button lands.
        bool extraNextToHelp = false;
    };
    // A negative value means not measured yet. The first case sets it and the later cases must
    // match it, so it has to live outside the loop.
    int rightEdge = -1;
    const QString extra = QStringLiteral("Extra");
    const Case cases[] = {
        {"a new dialog", [](KyBasicDialog&) {},
         {"WhatsThis", "AcceptDialog", "CancelDialog"}},
        {"apply enabled", [](KyBasicDialog& d) { d.enableApplyButton(true); },
         {"WhatsThis", "ApplyDialog", "AcceptDialog", "CancelDialog"}},
        {"added at 2, right of the stretch and left of Apply",
         [&](KyBasicDialog& d) { d.enableApplyButton(true); d.addButton(new QPushButton(extra), 2); },
         {"WhatsThis", "Extra", "ApplyDialog", "AcceptDialog", "CancelDialog"}},
        {"added at 1, right of the help button",
         [&](KyBasicDialog& d) { d.enableApplyButton(true); d.addButton(new QPushButton(extra), 1); },
         {"WhatsThis", "Extra", "ApplyDialog", "AcceptDialog", "CancelDialog"}, true},
        {"added at a negative index, at the right end",
         [&](KyBasicDialog& d) { d.addButton(new QPushButton(extra), -1); },
         {"WhatsThis", "AcceptDialog", "CancelDialog", "Extra"}},
        {"help hidden", [](KyBasicDialog& d) { d.enableHelpButton(false); },
         {"AcceptDialog", "CancelDialog"}},
        {"cancel hidden", [](KyBasicDialog& d) { d.enableCancelButton(false); },
         {"WhatsThis", "AcceptDialog"}},
        {"apply enabled and disabled again",
         [](KyBasicDialog& d) { d.enableApplyButton(true); d.enableApplyButton(false); },
         {"WhatsThis", "AcceptDialog", "CancelDialog"}},
    };
    for (const Case& c : cases) {
        KyBasicDialog dialog(parent.get());
        // All cases use the same size, since right edges of dialogs with different widths could
        // not be compared.
        dialog.resize(500, 120);
        c.change(dialog);
        dialog.show();
        // Positions are read only after the dialog is shown and settled, because the layout sets
        // the final geometry then.
        settle(&dialog);
        EXPECT_EQ(kyVisibleRow(&dialog), c.row) << c.name;

        QPushButton* accept = kyButton(&dialog, "AcceptDialog");
        QPushButton* help = kyButton(&dialog, "WhatsThis");
        // A button that was switched off is still found here, because the lookup ignores
        // visibility. Both pointers are therefore required even in the case with the help button
        // hidden.
        ASSERT_TRUE(accept && help);
        EXPECT_TRUE(accept->isDefault()) << c.name;
        // QWidget::focusWidget() names the child that has or would get the focus in this window,
        // so the check does not depend on the window being active.
        EXPECT_EQ(dialog.focusWidget(), accept) << c.name;
        // The stretch keeps the other buttons at the right, wherever the help button is.
        QAbstractButton* last = nullptr;
        // The rightmost button varies by case: usually Cancel, Accept when Cancel is hidden, and
        // Extra when it was added at -1.
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            if (b->isVisible() && (!last || kyRight(b) > kyRight(last)))
                last = b;
        }
        if (rightEdge < 0)
            rightEdge = kyRight(last);
        // With Cancel hidden, Accept has to move up to the edge where Cancel ended in the first
        // case, leaving no hole.
        EXPECT_EQ(kyRight(last), rightEdge) << c.name;
        EXPECT_GT(rightEdge, dialog.width() - 4 * margin) << c.name;
        // At a width of 500 the help button must end before 125. The case without it is skipped,
        // as its row starts with Accept.
        if (c.row.first() == QLatin1String("WhatsThis"))
            EXPECT_LT(kyRight(help), dialog.width() / 4) << c.name;
        // Right of the help button means M from it; right of the stretch, far from it.
        if (QAbstractButton* added = buttonWithText(&dialog, extra)) {
            // The free space between the two buttons: the left edge of the added one minus the
            // right edge of help. Cases that add no button find none and skip this.
            const int gap = added->mapTo(&dialog, QPoint()).x() - kyRight(help);
            if (c.extraNextToHelp)
                EXPECT_EQ(gap, margin) << c.name;
            else
                EXPECT_GT(gap, 100) << c.name;
        }
    }
}

TEST_F(KyBasicDialogTest, TextsNamesAndTheWindow)
{
    KyBasicDialog dialog(parent.get(), "SomeDialog");
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SomeDialog"));
    EXPECT_TRUE(dialog.windowTitle().isEmpty()) << "the base sets no caption";
    EXPECT_TRUE(dialog.isModal());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // CustomizeWindowHint turns off Qt's default title bar hints, so just the hints named
    // explicitly are set. Each unwanted one is tested separately, and a failure prints its value
    // in hex.
    for (Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags & absent) << std::hex << int(absent);

    EXPECT_EQ(kyButton(&dialog, "WhatsThis")->text(), QString());
    EXPECT_FALSE(kyButton(&dialog, "WhatsThis")->icon().isNull());
    EXPECT_EQ(kyButton(&dialog, "ApplyDialog")->text(), QStringLiteral("Apply"));
    EXPECT_EQ(kyButton(&dialog, "AcceptDialog")->text(), QStringLiteral("Accept"));
    EXPECT_EQ(kyButton(&dialog, "CancelDialog")->text(), QStringLiteral("Cancel"));

    // The button row is carried by a flat, untitled box.
    auto* group = kyButton(&dialog, "AcceptDialog")->parentWidget();
    auto* box = qobject_cast<QGroupBox*>(group);
    // The cast gives null if the parent is another kind of widget, so the test must stop here
    // before the box is used.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isFlat());
    EXPECT_TRUE(box->title().isEmpty());

    // Another text leaves the default button, its name and so its help entry.
    dialog.setAcceptButtonText(QStringLiteral("Ok"));
    dialog.setApplyButtonText(QStringLiteral("Use"));
    dialog.setCancelButtonText(QStringLiteral("Close"));
    // Looked up again by object name after the text change. Finding it shows that the name did not
    // follow the new text.
    QPushButton* accept = kyButton(&dialog, "AcceptDialog");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(accept->isDefault());
    // The tool tip and the help text still describe Accept although the button now reads "Ok", so
    // they don't depend on the shown text.
    EXPECT_EQ(accept->toolTip(), QStringLiteral("Accept the changes"));
    EXPECT_EQ(accept->whatsThis(), QStringLiteral("Closes the dialog and applies."));
    EXPECT_EQ(kyButton(&dialog, "WhatsThis")->toolTip(), QStringLiteral("What's this?"));
    EXPECT_EQ(kyButton(&dialog, "ApplyDialog")->text(), QStringLiteral("Use"));
    EXPECT_EQ(kyButton(&dialog, "CancelDialog")->text(), QStringLiteral("Close"));
}

TEST_F(KyBasicDialogTest, TheHelpButtonShowsTheStylesImageAndFollowsAStyleChange)
{
    KyBasicDialog dialog(parent.get());
    QPushButton* help = kyButton(&dialog, "WhatsThis");
    // Taken before the style changes and at the same size as the later image, so that the two can
    // be compared directly.
    const QImage before = help->icon().pixmap(11, 13).toImage();
    KyPixmapStyle pixmapStyle;
    // QWidget::setStyle() does not take ownership, so the style on the stack must outlive its use
    // by the dialog.
    dialog.setStyle(&pixmapStyle);
    const QImage image = help->icon().pixmap(11, 13).toImage();
    ASSERT_FALSE(image.isNull());
    // The pixel (5, 6) is the centre of the 11 by 13 image.
    EXPECT_EQ(image.pixelColor(5, 6), QColor(Qt::red));
    EXPECT_NE(before, image);
    EXPECT_EQ(help->iconSize(), QSize(11, 13));
    EXPECT_TRUE(help->text().isEmpty());
    // The style was declared after the dialog and so is destroyed before it. Resetting it here
    // keeps the dialog from holding a dangling style while it is torn down.
    dialog.setStyle(nullptr);
}

TEST_F(KyBasicDialogTest, ContentIsFilledInOrderAboveTheButtonRow)
{
    KyBasicDialog dialog(parent.get());
    auto* first = new QLabel(QStringLiteral("first"));
    // Fixed heights make the expected positions below computable: 30 for this label, 25 for the
    // one in the row and 20 for the last.
    first->setFixedHeight(30);
    auto* row = new QHBoxLayout;
    auto* inRow = new QLabel(QStringLiteral("in a layout"));
    inRow->setFixedHeight(25);
    row->addWidget(inRow);
    auto* last = new QLabel(QStringLiteral("last"));
    last->setFixedHeight(20);
    dialog.addWidget(first);
    dialog.addSpacing(17);
    dialog.addLayout(row);
    // This takes up spare height between the row and the last label, so the position of the last
    // label has a lower bound but no exact value.
    dialog.addStretch(0);
    dialog.addWidget(last);
    dialog.show();
    settle(&dialog);
    const int top = margin;
    EXPECT_EQ(first->y(), top);
    // Items of the content area are M apart; a spacing stands in place of that gap.
    EXPECT_EQ(inRow->mapTo(&dialog, QPoint()).y(), top + 30 + margin + 17);
    EXPECT_GE(last->y(), inRow->mapTo(&dialog, QPoint()).y() + 25 + margin);
    // The bottom edge of the last item must lie above the top of Accept, which is mapped to the
    // dialog because the button sits inside the row's box.
    EXPECT_LT(last->y() + last->height(), kyButton(&dialog, "AcceptDialog")->mapTo(&dialog, QPoint()).y());
}

TEST_F(KyBasicDialogTest, NullItemsAreReportedAndChangeNothing)
{
    KyBasicDialog dialog(parent.get());
    // Counts all descendants, layouts included, so even an empty item created for a null argument
    // would show up in the comparison at the end.
    const int children = dialog.findChildren<QObject*>().size();
    // Created after the dialog, so that the list holds just what the three calls report, in their
    // order.
    KyMessageCatcher catcher;
    dialog.addWidget(nullptr);
    dialog.addLayout(nullptr);
    dialog.addButton(nullptr, 1);
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL pointer passed to KyBasicDialog::addWidget()"),
                                               QStringLiteral("NULL pointer passed to KyBasicDialog::addLayout()"),
                                               QStringLiteral("NULL pointer passed to KyBasicDialog::addButton()")}));
    EXPECT_EQ(dialog.findChildren<QObject*>().size(), children);
}

TEST_F(KyBasicDialogTest, RoadsThroughTheDialog)
{
    struct Case {
        const char* name;
        // Runs while exec() is blocking and must lead to the dialog closing, or exec() would not
        // return and the test would hang.
        std::function<void(QWidget*)> act;
        int result;
        QStringList calls;
    };
    const Case cases[] = {
        {"Enter presses Accept", [](QWidget* d) { pressKey(d->focusWidget(), Qt::Key_Return); }, QDialog::Accepted,
         {"apply"}},
        {"Accept clicked", [](QWidget* d) { kyButton(d, "AcceptDialog")->click(); }, QDialog::Accepted, {"apply"}},
        {"Cancel clicked", [](QWidget* d) { kyButton(d, "CancelDialog")->click(); }, QDialog::Rejected, {"reject"}},
        {"Escape", [](QWidget* d) { pressKey(d, Qt::Key_Escape); }, QDialog::Rejected, {"reject"}},
    };
    for (const Case& c : cases) {
        KyRecordingDialog dialog(parent.get());
        // Has to be arranged before exec(), which does not return until the dialog is closed. The
        // action then runs inside its event loop.
        KyAppTest::whenModal([&](QWidget* modal) {
            EXPECT_EQ(modal, &dialog);
            c.act(modal);
        });
        EXPECT_EQ(dialog.exec(), c.result) << c.name;
        // An exact match, so a road that applied twice, or both applied and rejected, would fail.
        EXPECT_EQ(dialog.calls, c.calls) << c.name;
        if (c.result == QDialog::Accepted)
            EXPECT_TRUE(dialog.hiddenAtApply) << c.name << ": apply runs once the dialog is hidden";
        EXPECT_FALSE(dialog.isVisible()) << c.name;
    }

    // Apply commits and leaves the dialog open.
    KyRecordingDialog dialog(parent.get());
    // Apply is hidden in a new dialog, so it is switched on before use.
    dialog.enableApplyButton(true);
    // show() returns at once, unlike exec(), so the clicks can be made and checked directly in the
    // test body.
    dialog.show();
    kyButton(&dialog, "ApplyDialog")->click();
    kyButton(&dialog, "ApplyDialog")->click();
    EXPECT_EQ(dialog.calls, (QStringList{"apply", "apply"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.hiddenAtApply);

    // The help button asks for what's-this help.
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    kyButton(&dialog, "WhatsThis")->click();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // What's-this mode belongs to the whole application and would otherwise carry over into the
    // tests that follow.
    QWhatsThis::leaveWhatsThisMode();
}

// Enter in an entry field of the content area commits that field; the dialog stays open until a
// button (or Enter on one) closes it.
TEST_F(KyBasicDialogTest, EnterInAFieldCommitsTheFieldAndLeavesTheDialogOpen)
{
    KyRecordingDialog dialog(parent.get());
    auto* field = new QLineEdit(&dialog);
    dialog.addWidget(field);
    QStringList committed;
    // Stores the text at the moment of each signal, so the list gives both the number of commits
    // and their values.
    QObject::connect(field, &QLineEdit::returnPressed, [&]() { committed << field->text(); });
    bool stillOpen = false;
    KyAppTest::whenModal([&](QWidget* modal) {
        field->setFocus();
        field->setText(QStringLiteral("640"));
        // Qt has separate codes for the main key (Key_Return) and the keypad key (Key_Enter). Both
        // are sent, which is why "640" is expected twice.
        pressKey(field, Qt::Key_Return);
        pressKey(field, Qt::Key_Enter);
        // Read before Accept is pressed, since the dialog is closed by the time exec() returns.
        stillOpen = modal->isVisible();
        kyButton(modal, "AcceptDialog")->setFocus();
        pressKey(modal->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(committed, (QStringList{QStringLiteral("640"), QStringLiteral("640")}));
    // One entry, from the final press on Accept. Had either key in the field reached the default
    // button, the dialog would have closed earlier.
    EXPECT_EQ(dialog.calls, QStringList{"apply"});
}

TEST_F(KyBasicDialogTest, ANullParentIsLoggedAndTheDialogStillWorks)
{
    {
        KyRecordingDialog dialog(nullptr);
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        EXPECT_TRUE(dialog.isWindow());
        KyAppTest::whenModal([](QWidget* modal) { kyButton(modal, "AcceptDialog")->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.calls, QStringList{"apply"});
    }
    // The log lines are read after a flush, as messages still in the buffer would otherwise be
    // missed.
    core->app().flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_EQ(lines.count(QStringLiteral("WARNING: No parent specified for KyBasicDialog!")), 1);
    // With a parent nothing is said.
    KyBasicDialog withParent(parent.get());
    core->app().flushLogBuffer();
    // The count covers the earlier dialog too, so it staying at 1 means that the second dialog
    // added no line.
    EXPECT_EQ(KyAppTest::logLines().count(QStringLiteral("WARNING: No parent specified for KyBasicDialog!")), 1);
}
