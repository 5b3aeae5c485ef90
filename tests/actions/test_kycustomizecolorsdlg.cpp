// The interface colours dialog and its command: one row per colour of a real style definition,
// Apply storing only what changed (read back from the settings file with python's configparser),
// Accept without changes and Cancel storing nothing, and the command following the style.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kycustomcolorsaction.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kycolorwgt.h"
#include "actions/kycustomizecolorsdlg.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtCore/QtEndian>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Builds small binary style definitions in the test home, drives the colours dialog over a real
// main window and compares what the style and the settings file end up with. The byte helpers nest
// from integers through texts to blocks, and kyWriteStyle joins them into the file that
// setStyleDefinition later names, so it has to run first. The dialog is driven either by real
// clicks from inside its modal loop or by an answer queued with the message service. Stored
// colours are read once runInterface has returned.
constexpr int kyButtonHeight = 23;
constexpr int kyMargin = 7;

// The name becomes the key under "Colors/" in the settings, the description is the text of the
// row's label, and defaultColor is what the style yields while no setting overrides it.
struct KyColourEntry
{
    const char* name;
    const char* description;
    QColor defaultColor;
};

// The position in this table is the dialog row, the swatch index and the interface colour index
// alike. The tests repeat these numbers in their own arrays of expected colours, so a change here
// has to be made there too.
const KyColourEntry kyThreeColours[] = {
    {"Back", "Background", QColor(10, 20, 30)},
    {"Text", "Text colour", QColor(200, 210, 220)},
    {"Mark", "Selection marks", QColor(90, 80, 70)},
};

// Most significant byte first: 23 becomes 00 00 00 17. The array has to be exactly as long as the
// integer, because qToBigEndian writes straight into its buffer.
QByteArray kyU32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A 16-bit length goes ahead of the characters, so "Back" takes six bytes, 00 04 and then its
// letters. Latin-1 keeps one byte per character, which makes the length a count of both.
QByteArray kyStyleText(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    QByteArray bytes(2, '\0');
    qToBigEndian(quint16(latin.size()), bytes.data());
    return bytes + latin;
}

// The size counts the contents alone, without the eight bytes of id and size before them: contents
// of 5 bytes make a block of 13.
QByteArray kyStyleBlock(quint32 id, const QByteArray& contents)
{
    return kyU32(id) + kyU32(quint32(contents.size())) + contents;
}

// The contents are one byte for the metric and four for its value, so each metric block is 13
// bytes long.
QByteArray kyStyleMetric(quint8 fileId, int value)
{
    return kyStyleBlock(0x02FFFFFFu, QByteArray(1, char(fileId)) + kyU32(quint32(value)));
}

// A compiled style definition in the home's style folder: the two sizes of the dialog, and the
// three colours when asked for.
void kyWriteStyle(const QString& name, bool withColours)
{
    // The first word stands outside any block. With the two metric blocks the body is 4 + 13 + 13
    // = 30 bytes when no colours are asked for.
    QByteArray body = kyU32(0x01050000u) + kyStyleMetric(52, kyMargin) + kyStyleMetric(62, kyButtonHeight);
    if (withColours) {
        // The blocks follow the order of the table, which the tests then expect as the order of
        // rows and colour indexes.
        for (const KyColourEntry& c : kyThreeColours) {
            // The default is written as the text of an expression, "RGB(10, 20, 30)" for the first
            // entry, not as a number.
            const QString expression = QStringLiteral("RGB(%1, %2, %3)")
                                           .arg(c.defaultColor.red())
                                           .arg(c.defaultColor.green())
                                           .arg(c.defaultColor.blue());
            body += kyStyleBlock(0x61FFFFFFu, kyStyleText(QLatin1String(c.name)) +
                                                  kyStyleText(QLatin1String(c.description)) +
                                                  kyStyleText(expression));
        }
    }
    // The size after the four letters covers the body only. A failed write ends this helper but
    // not the test that called it, which goes on to fail where it selects the style.
    ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/style/") + name +
                                          QStringLiteral(".style"),
                                      "KYSD" + kyU32(quint32(body.size())) + body));
}

// How the settings keep a colour.
QString kyStoredColour(const char* name, const QColor& color)
{
    // rgb() carries an opaque alpha in its top byte, and the mask takes it off. QColor(1, 2, 3)
    // under "Text" gives "Colors/Text=66051", from 65536 + 512 + 3.
    return QStringLiteral("Colors/%1=%2").arg(QLatin1String(name)).arg(color.rgb() & 0xffffffu);
}

// The group "Colors" of the settings file, as python's configparser reads it.
QStringList kyStoredColours()
{
    QStringList colours;
    // Keeping only the lines of this group lets a test compare the whole list, so an extra stored
    // colour fails as surely as a missing one, while other settings do not disturb it.
    for (const QString& line : KyAppTest::readSettingsWithPython())
        if (line.startsWith(QLatin1String("Colors/")))
            colours << line;
    return colours;
}

QPushButton* kyDialogButton(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// A user's click on the swatch's edge, away from its numbers, picks the colour in the colour
// dialog, which the message service answers.
void kyPickColour(KyColorWgt* swatch, const QColor& color)
{
    // The answer has to be queued before the click, since the colour dialog is answered while the
    // click is still being handled. It is the colour's name, "#405060" for QColor(0x40, 0x50,
    // 0x60).
    KyMessageService::queueTextAnswer(color.name());
    QTest::mouseClick(swatch, Qt::LeftButton, Qt::NoModifier, QPoint(1, swatch->height() / 2));
}

// Runs the colours command in the style "Three", with the dialog shown for real and handed to
// drive once it is up.
void kyRunColoursCommand(KyActionMgr* mgr, const std::function<void(KyCustomizeColorsDlg*)>& drive)
{
    ASSERT_TRUE(kyApp->setStyleDefinition(QStringLiteral("Three")));
    KyMessageService::setInteractive(true);
    bool driven = false;
    // The handler is set up before the trigger, because the trigger returns only after the modal
    // dialog has closed.
    KyAppTest::whenModal([&](QWidget* modal) {
        driven = true;
        auto* dialog = qobject_cast<KyCustomizeColorsDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        drive(dialog);
        // Closes a dialog that drive left open, as after Apply; otherwise the modal loop would
        // keep the trigger from returning.
        if (dialog->isVisible())
            QTest::mouseClick(kyDialogButton(dialog, "CancelDialog"), Qt::LeftButton);
    });
    mgr->findAction(QStringLiteral("KyCustomColorsAction"))->trigger();
    // The mode belongs to the message service and not to this call, so it is switched back before
    // anything else runs.
    KyMessageService::setInteractive(false);
    // The expectations sit inside the callback, so a command that opened no dialog would pass
    // unnoticed without this flag.
    EXPECT_TRUE(driven);
}

TEST(KyCustomizeColorsDlg, ShowsEveryColourOfTheStyleInItsOrderBesideItsCurrentValue)
{
    kyWriteStyle(QStringLiteral("Three"), true);
    // The user changed the second colour in an earlier run.
    KyAppTest::writeSettings({kyStoredColour("Text", QColor(1, 2, 3))});
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        ASSERT_TRUE(kyApp->setStyleDefinition(QStringLiteral("Three")));
        // This dialog is built but not shown, which is why its button is checked with isVisibleTo:
        // isVisible would be false for every child.
        KyCustomizeColorsDlg dialog(window);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Customize Colors"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Customize Interface Colors"));
        ASSERT_NE(kyDialogButton(&dialog, "ApplyDialog"), nullptr);
        EXPECT_TRUE(kyDialogButton(&dialog, "ApplyDialog")->isVisibleTo(&dialog));

        QGridLayout* grid = nullptr;
        // The dialog can hold several grids. The one wanted is known by a colour swatch in its
        // second column of the first row, and the item is tested for null before its widget is
        // asked for.
        for (QGridLayout* layout : dialog.findChildren<QGridLayout*>())
            if (layout->itemAtPosition(0, 1) && qobject_cast<KyColorWgt*>(layout->itemAtPosition(0, 1)->widget()))
                grid = layout;
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->columnCount(), 2);
        EXPECT_EQ(grid->spacing(), kyMargin);
        EXPECT_EQ(grid->columnStretch(1), 100);
        // The middle colour is the one stored beforehand and not the style's own (200, 210, 220);
        // the other two have no setting and keep their defaults.
        const QColor current[] = {QColor(10, 20, 30), QColor(1, 2, 3), QColor(90, 80, 70)};
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
            auto* swatch = qobject_cast<KyColorWgt*>(grid->itemAtPosition(row, 1)->widget());
            ASSERT_NE(label, nullptr);
            ASSERT_NE(swatch, nullptr);
            EXPECT_EQ(label->text(), QLatin1String(kyThreeColours[row].description));
            EXPECT_EQ(swatch->getValue(), current[row]);
            // Ties getSwatch's index to the grid row, on which the other tests rely when they pick
            // a colour by index.
            EXPECT_EQ(swatch, dialog.getSwatch(row));
            EXPECT_EQ(swatch->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            EXPECT_EQ(swatch->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
            // Equal minimum and maximum pin the height to 23, the value written into the style
            // definition.
            EXPECT_EQ(swatch->minimumHeight(), kyButtonHeight);
            EXPECT_EQ(swatch->maximumHeight(), kyButtonHeight);
        }
    });
}

TEST(KyCustomizeColorsDlg, ApplyStoresOnlyTheChangedColourAndTheDialogStaysOpen)
{
    kyWriteStyle(QStringLiteral("Three"), true);
    const QColor picked(0x40, 0x50, 0x60);
    KyActionTest::runInterface([&](KyMainWindow*, KyActionMgr* mgr) {
        kyRunColoursCommand(mgr, [&](KyCustomizeColorsDlg* dialog) {
            KyAppSignalRecorder restyled;
            // The recorder lives only inside this callback, so the connection is given its context
            // object, and Qt drops the connection when that object goes.
            QObject::connect(kyApp, &KyApp::styleChanged, restyled.context(),
                             [&restyled](KyStyle*) { restyled.seen << QStringLiteral("styleChanged"); });
            kyPickColour(dialog->getSwatch(2), picked);
            // The swatch shows the pick before Apply is pressed; only Apply carries it on to the
            // style.
            EXPECT_EQ(dialog->getSwatch(2)->getValue(), picked);
            QTest::mouseClick(kyDialogButton(dialog, "ApplyDialog"), Qt::LeftButton);
            // The interface takes the new colour: the style is made again around it.
            EXPECT_TRUE(KyAppTest::waitFor([&restyled]() { return !restyled.seen.isEmpty(); }, 5000));
            EXPECT_TRUE(dialog->isVisible());
            const QColor expected[] = {QColor(10, 20, 30), QColor(200, 210, 220), picked};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(kyApp->getStyle()->getInterfaceColor(i), expected[i]) << i;
        });
    });
    // By now the helper has closed the dialog with Cancel, so this also shows that Cancel does not
    // take back an applied colour. The one line expected is "Colors/Mark=4214880", which is
    // 0x405060.
    EXPECT_EQ(kyStoredColours(), QStringList{kyStoredColour("Mark", picked)});
}

TEST(KyCustomizeColorsDlg, AcceptStoresOnlyChangesAndCancelDropsWhatWasNotApplied)
{
    kyWriteStyle(QStringLiteral("Three"), true);
    const QColor accepted(0x11, 0x22, 0x33);
    KyActionTest::runInterface([&](KyMainWindow*, KyActionMgr* mgr) {
        ASSERT_TRUE(kyApp->setStyleDefinition(QStringLiteral("Three")));
        int changes = 0;
        // The counter hangs on the style object in use now and runs through all three rounds, so
        // each later check sees the total so far.
        QObject::connect(kyApp->getStyle(), &KyStyle::interfaceColorsChanged, [&changes]() { ++changes; });
        // Accepted as it opened, through the message service's answer.
        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(QDialog::Accepted);
        mgr->findAction(QStringLiteral("KyCustomColorsAction"))->trigger();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Customize Interface Colors"));
        EXPECT_EQ(changes, 0);

        // A colour changed, then Cancel.
        kyRunColoursCommand(mgr, [](KyCustomizeColorsDlg* dialog) {
            kyPickColour(dialog->getSwatch(0), QColor(255, 0, 0));
            EXPECT_EQ(dialog->getSwatch(0)->getValue(), QColor(255, 0, 0));
            QTest::mouseClick(kyDialogButton(dialog, "CancelDialog"), Qt::LeftButton);
        });
        // Lets events still waiting be handled first, so that a change signalled late would be
        // counted as well.
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(kyApp->getStyle()->getInterfaceColor(0), QColor(10, 20, 30));

        // Another changed, then Accept.
        kyRunColoursCommand(mgr, [&](KyCustomizeColorsDlg* dialog) {
            kyPickColour(dialog->getSwatch(1), accepted);
            QTest::mouseClick(kyDialogButton(dialog, "AcceptDialog"), Qt::LeftButton);
            EXPECT_FALSE(dialog->isVisible());
        });
        // One signal for the one accepted change; the two rounds before added nothing.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(kyApp->getStyle()->getInterfaceColor(1), accepted);
    });
    // The red picked for "Back" and then cancelled must be missing here, leaving
    // "Colors/Text=1122867", which is 0x112233.
    EXPECT_EQ(kyStoredColours(), QStringList{kyStoredColour("Text", accepted)});
}

TEST(KyCustomColorsAction, IsEnabledExactlyWhileTheStyleHasColoursAndGetsItsTipsWithItsFirstKey)
{
    kyWriteStyle(QStringLiteral("Three"), true);
    kyWriteStyle(QStringLiteral("Plain"), false);
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/colourtests.ksh"),
                          "<KavStudioHelpMgr><HelpText Name=\"KyCustomColorsAction\"><ToolTip>Pick colours</ToolTip>"
                          "<StatusTip>Colours of the interface</StatusTip></HelpText></KavStudioHelpMgr>");
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* colours = mgr->findAction(QStringLiteral("KyCustomColorsAction"));
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->text(), QStringLiteral("&Customize Colors..."));
        EXPECT_EQ(colours->getActionGroup(), QStringLiteral("Interface"));
        EXPECT_TRUE(colours->shortcut().isEmpty());
        // The styles alternate so that the command is seen going off and on again more than once,
        // and not only in the state it had at first.
        const struct {
            const char* style;
            bool enabled;
        } switches[] = {{"Plain", false}, {"Three", true}, {"Plain", false}, {"Three", true}};
        for (const auto& s : switches) {
            SCOPED_TRACE(s.style);
            ASSERT_TRUE(kyApp->setStyleDefinition(QLatin1String(s.style)));
            EXPECT_EQ(kyApp->getStyle()->getNumInterfaceColors(), s.enabled ? 3 : 0);
            EXPECT_EQ(colours->isEnabled(), s.enabled);
        }

        // Made anew, the command shows its description until a key brings its help texts.
        KyCustomColorsAction fresh;
        // The last switch left "Three" in use, so an action made now finds colours and starts
        // enabled.
        EXPECT_TRUE(fresh.isEnabled());
        EXPECT_EQ(fresh.statusTip(), QStringLiteral("Customize the interface colors"));
        EXPECT_NE(fresh.toolTip(), QStringLiteral("Pick colours"));
        mgr->setAccel(QStringLiteral("KyCustomColorsAction"), QStringLiteral("Ctrl+Shift+K"));
        // The key is set by name through the manager, so the texts are read from the manager's own
        // action and not from the fresh one. The key is added to both texts in brackets.
        EXPECT_EQ(colours->toolTip(), QStringLiteral("Pick colours (Ctrl+Shift+K)"));
        EXPECT_EQ(colours->statusTip(), QStringLiteral("Colours of the interface (Ctrl+Shift+K)"));
    });
}

} // namespace
