// The dialog with an options section that its button shows and hides.
#include "kydialogtest.h"
#include "kymessagecatcher.h"

#include "interface/kyoptionsdialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace KyDialogTestUtil;

namespace {

// Opens the protected operations to the test.
class KyOpenOptionsDialog : public KyOptionsDialog
{
public:
    using KyOptionsDialog::KyOptionsDialog;
    using KyOptionsDialog::hideOptions;
    using KyOptionsDialog::optionsShown;
    using KyOptionsDialog::showOptions;
};

// The fixed height lets the tests work out positions and dialog heights exactly. The label has no
// parent yet and gets one when it is added to a dialog or a layout.
QLabel* kyFixedLabel(const char* text, int height)
{
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setFixedHeight(height);
    return label;
}

// The options button: the one the dialog put right of the help button.
QPushButton* kyOptionsButton(QWidget* dialog)
{
    // Both captions, "Show &Options >>" and "Hide &Options <<", hold this part, so the button is
    // found in either state. Once a test has given it another text it is found no more, and the
    // pointer has to be fetched before.
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text().contains(QLatin1String("&Options")))
            return b;
    }
    return nullptr;
}

} // namespace

using KyOptionsDialogTest = KyDialogTest;

TEST_F(KyOptionsDialogTest, TheButtonShowsAndHidesTheSectionAndTheDialogFollows)
{
    KyOpenOptionsDialog dialog(parent.get());
    dialog.addWidget(kyFixedLabel("main", 30));
    QLabel* option = kyFixedLabel("option", 50);
    dialog.addOptionsWidget(option);
    dialog.show();
    settle(&dialog);

    QPushButton* button = kyOptionsButton(&dialog);
    ASSERT_NE(button, nullptr);
    QPushButton* help = dialog.findChild<QPushButton*>(QStringLiteral("WhatsThis"));
    // The right edge of the help button is its left edge plus its width, mapped into the dialog.
    // The options button starts one margin after it.
    EXPECT_EQ(button->mapTo(&dialog, QPoint()).x(), help->mapTo(&dialog, QPoint(help->width(), 0)).x() + margin)
        << "at row position 1, right of the help button";
    EXPECT_EQ(button->text(), QStringLiteral("Show &Options >>"));
    EXPECT_FALSE(dialog.optionsShown());
    EXPECT_FALSE(option->isVisible());
    // The size with the section hidden, to which the dialog has to return after showing and
    // hiding.
    const QSize first = dialog.size();

    button->click();
    settle(&dialog);
    EXPECT_TRUE(dialog.optionsShown());
    EXPECT_TRUE(option->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Hide &Options <<"));
    // The section's height and the spacing above it.
    EXPECT_EQ(dialog.height(), first.height() + 50 + margin);

    button->click();
    settle(&dialog);
    EXPECT_FALSE(dialog.optionsShown());
    EXPECT_FALSE(option->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Show &Options >>"));
    EXPECT_EQ(dialog.size(), first);

    // The user cannot resize it.
    dialog.resize(first.width() + 200, first.height() + 200);
    settle(&dialog);
    EXPECT_EQ(dialog.size(), first);
    // Equal minimum and maximum sizes are what hold the dialog at its size when resize() asks for
    // 200 more on both sides.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(dialog.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
}

TEST_F(KyOptionsDialogTest, WhatIsAddedTakesTheSectionsStateAtOnce)
{
    KyOpenOptionsDialog dialog(parent.get());
    // Shown before anything is added, because isVisible() on a child is true only while its window
    // is shown too.
    dialog.show();
    auto* outer = new QVBoxLayout;
    QLabel* a = kyFixedLabel("a", 10);
    outer->addWidget(a);
    // The nested row with a spacing between its labels makes the walk go down into a layout and
    // pass over an item that has no widget.
    auto* nested = new QHBoxLayout;
    QLabel* b = kyFixedLabel("b", 10);
    QLabel* c = kyFixedLabel("c", 10);
    nested->addWidget(b);
    nested->addSpacing(5);
    nested->addWidget(c);
    outer->addLayout(nested);
    dialog.addOptionsLayout(outer);
    settle(&dialog);
    for (QLabel* label : {a, b, c}) {
        // isHidden() tells that the widget itself is hidden, where a false isVisible() could also
        // come from a parent.
        EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
        // Adding the layout also has to bring its widgets into the dialog, the nested ones
        // included.
        EXPECT_EQ(label->window(), &dialog);
    }

    dialog.showOptions();
    settle(&dialog);
    for (QLabel* label : {a, b, c})
        EXPECT_TRUE(label->isVisible()) << label->text().toStdString();
    QLabel* late = kyFixedLabel("late", 10);
    dialog.addOptionsWidget(late);
    EXPECT_TRUE(late->isVisible()) << "a widget added while the section shows is shown at once";

    dialog.hideOptions();
    for (QLabel* label : {a, b, c, late})
        EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
}

TEST_F(KyOptionsDialogTest, HidingHiddenOptionsChangesNothing)
{
    KyOpenOptionsDialog dialog(parent.get());
    QLabel* option = kyFixedLabel("option", 10);
    dialog.addOptionsWidget(option);
    QPushButton* button = kyOptionsButton(&dialog);
    ASSERT_NE(button, nullptr);
    // A marker: had hideOptions() done its work, it would have written the caption again.
    button->setText(QStringLiteral("marked"));
    // A widget someone showed by hand stays shown: no walk happens.
    option->show();
    dialog.hideOptions();
    EXPECT_EQ(button->text(), QStringLiteral("marked"));
    EXPECT_FALSE(option->isHidden());
    EXPECT_FALSE(dialog.optionsShown());
}

TEST_F(KyOptionsDialogTest, MainSectionAboveOptionsAndStretchAndSpacingBelowTheFiller)
{
    KyOpenOptionsDialog dialog(parent.get());
    QLabel* main1 = kyFixedLabel("main 1", 20);
    dialog.addWidget(main1);
    auto* row = new QHBoxLayout;
    QLabel* main2 = kyFixedLabel("main 2", 20);
    row->addWidget(main2);
    dialog.addLayout(row);
    QLabel* option = kyFixedLabel("option", 20);
    dialog.addOptionsWidget(option);
    dialog.addSpacing(40);
    // Added after the options and the spacing, yet it belongs to the main section and has to
    // appear above the option.
    dialog.addWidget(kyFixedLabel("main 3", 20));
    dialog.showOptions();
    dialog.show();
    settle(&dialog);

    // Positions are taken relative to the dialog, since the labels may lie in different parents.
    const auto top = [&](QWidget* w) { return w->mapTo(&dialog, QPoint()).y(); };
    QLabel* main3 = nullptr;
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        if (l->text() == QLatin1String("main 3"))
            main3 = l;
    }
    ASSERT_NE(main3, nullptr);
    // The main section holds all three in order, then the options section.
    EXPECT_EQ(top(main1), margin);
    // The first label starts at the margin and is 20 high, and one more margin separates it from
    // the second. The next lines go on in the same way.
    EXPECT_EQ(top(main2), margin + 20 + margin);
    EXPECT_EQ(top(main3), top(main2) + 20 + margin);
    EXPECT_EQ(top(option), top(main3) + 20 + margin);
    // The spacing sits below the filler, between the options and the button row.
    QPushButton* accept = dialog.findChild<QPushButton*>(QStringLiteral("AcceptDialog"));
    // From the option's lower edge to the button there must be the 40 asked for and a margin. The
    // filler may add more, so this is a lower bound.
    EXPECT_GE(top(accept) - (top(option) + 20), 40 + margin);

    KyMessageCatcher catcher;
    dialog.addWidget(nullptr);
    dialog.addLayout(nullptr);
    dialog.addOptionsWidget(nullptr);
    dialog.addOptionsLayout(nullptr);
    // Each null call gives one warning with its own name, in the order of the calls, and the
    // dialog goes on.
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL pointer passed to KyOptionsDialog::addWidget()"),
                                               QStringLiteral("NULL pointer passed to KyOptionsDialog::addLayout()"),
                                               QStringLiteral("NULL pointer passed to KyOptionsDialog::addOptionsWidget()"),
                                               QStringLiteral("NULL pointer passed to KyOptionsDialog::addOptionsLayout()")}));
}
