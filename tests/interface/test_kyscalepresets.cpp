// The scale presets: the preset file's reading rules on lists of their own, and the control over
// the process's list, read from a fixture file in the test home's resources folder. The control's
// cases count on what ctest gives them, a process of their own: the process's list is read once.
#include "interface/kyscalepresetcontrol.h"
#include "interface/kyscalepresetlist.h"
#include "general/kyscriptengine.h"

#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kywidgettest.h"

#include <QtQml/QJSEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

QString kyResources()
{
    return KyTestHome::path() + QStringLiteral("/resources");
}

// The list's presets as "name=value" with "/swap" for a swap.
QStringList kyPresets(const KyScalePresetList& list)
{
    // QString::number gives six significant digits by default, which hides the rounding of a value
    // held in single precision, so the expected lists can use the numbers as they stand in the
    // file.
    QStringList found;
    for (int i = 0; i < list.count(); ++i)
        found << list[i].name + QLatin1Char('=') + QString::number(double(list[i].value))
                     + (list[i].swapYZ ? QStringLiteral("/swap") : QString());
    return found;
}

// Reads the bytes into a new list, so no case sees the presets of another. The caller's warnings
// are replaced, not added to, and without a list for them they are dropped.
QStringList kyRead(const QByteArray& file, QStringList* warnings = nullptr)
{
    // Stands before the read, so that it catches what the read reports.
    KyMessageCatcher catcher;
    KyScalePresetList list;
    list.read(file);
    if (warnings)
        *warnings = catcher.warnings();
    return kyPresets(list);
}

TEST(KyScalePresetList, EveryTopLevelBlockCountsInOrderAndOnlyTheExactTrueSwaps)
{
    QStringList warnings;
    // Two top-level elements are not well-formed XML, yet both blocks are read. "True" with a
    // capital does not swap while "true" does, the spaces around 30.48 are ignored, and text or
    // comments between presets give no warning.
    EXPECT_EQ(kyRead("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- units -->\n"
                     "<KavStudioScalePresets>\n  text between\n"
                     "  <Preset Name=\"Inch\" Value=\"2.54\" SwapYZ=\"True\"/>\n  <!-- a comment -->\n"
                     "  <Preset Name=\"Meter\" Value=\"100\" SwapYZ=\"true\"/>\n"
                     "</KavStudioScalePresets>\n"
                     "<KavStudioScalePresets><Preset Name=\"Foot\" Value=\" 30.48 \"/></KavStudioScalePresets>\n",
                     &warnings),
              QStringList({QStringLiteral("Inch=2.54"), QStringLiteral("Meter=100/swap"), QStringLiteral("Foot=30.48")}));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('|')).toStdString();
    // A list is read only where it is asked to.
    KyScalePresetList list;
    // Creating a list does not load it, so the state to expect before any read is unloaded and
    // empty.
    EXPECT_FALSE(list.isLoaded());
    EXPECT_EQ(list.count(), 0);
}

TEST(KyScalePresetList, BadPresetsAreWarnedAboutAndTheOnesAfterThemStillLoad)
{
    // Each case pairs one bad element with the one warning it must give. An empty attribute counts
    // as a missing one, and a number followed by other text, as in "2.5cm", is refused whole and
    // not read as 2.5.
    const struct
    {
        const char* preset;
        const char* warning;
    } cases[] = {
        {"<Preset Value=\"2\"/>", "No name for preset in scale preset file."},
        {"<Preset Name=\"\" Value=\"2\"/>", "No name for preset in scale preset file."},
        {"<Preset Name=\"A\"/>", "No value for preset in scale preset file."},
        {"<Preset Name=\"A\" Value=\"\"/>", "No value for preset in scale preset file."},
        {"<Preset Name=\"A\" Value=\"abc\"/>", "Invalid value specified in scale preset file."},
        {"<Preset Name=\"A\" Value=\"2.5cm\"/>", "Invalid value specified in scale preset file."},
        // A factor that no scale can be: infinite or undefined.
        {"<Preset Name=\"A\" Value=\"inf\"/>", "Invalid value specified in scale preset file."},
        {"<Preset Name=\"A\" Value=\"nan\"/>", "Invalid value specified in scale preset file."},
        {"<Foo Name=\"A\" Value=\"2\"/>", "Unrecognized element in scale preset file: Foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        QStringList warnings;
        // The bad element stands between two good ones, so the result shows both that the earlier
        // preset is kept and that reading goes on to the later one.
        const QByteArray file = QByteArray("<KavStudioScalePresets><Preset Name=\"Before\" Value=\"1\"/>") + c.preset
                                + "<Preset Name=\"After\" Value=\"0.5\"/></KavStudioScalePresets>";
        EXPECT_EQ(kyRead(file, &warnings), QStringList({QStringLiteral("Before=1"), QStringLiteral("After=0.5")}));
        // Comparing the whole list also proves that a bad preset is reported once and that its
        // good neighbours add nothing.
        EXPECT_EQ(warnings, QStringList{QString::fromLatin1(c.warning)});
    }
    // An unknown block at the top is warned about by its name, and skipped whole.
    QStringList warnings;
    // The preset inside the unknown block is well formed in itself. It must neither be added nor
    // cause a second warning.
    EXPECT_EQ(kyRead("<Units><Preset Name=\"In\" Value=\"2\"/></Units>"
                     "<KavStudioScalePresets><Preset Name=\"Out\" Value=\"3\"/></KavStudioScalePresets>",
                     &warnings),
              QStringList{QStringLiteral("Out=3")});
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Unrecognized element in scale preset file: Units")});
}

TEST(KyScalePresetList, AMalformedFileKeepsWhatCameBeforeItsFaultAndNoXmlGivesNothing)
{
    // In the first case the file ends inside the tag of "Lost", so that preset is incomplete. In
    // the second the wrong closing tag stops the reading for good, and even the complete block
    // after it is lost.
    const struct
    {
        const char* file;
        QStringList presets;
    } cases[] = {
        {"<KavStudioScalePresets><Preset Name=\"Kept\" Value=\"2\"/><Preset Name=\"Lost\" Value=\"3\"",
         {QStringLiteral("Kept=2")}},
        {"<KavStudioScalePresets><Preset Name=\"Kept\" Value=\"2\"/></Wrong>"
         "<KavStudioScalePresets><Preset Name=\"Lost\" Value=\"3\"/></KavStudioScalePresets>",
         {QStringLiteral("Kept=2")}},
        {"not a document at all", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // No warnings are asked for here, so these cases settle only which presets remain.
        EXPECT_EQ(kyRead(c.file), c.presets);
    }
    // A missing file gives no presets and its name in the warning.
    KyMessageCatcher catcher;
    KyScalePresetList list;
    EXPECT_FALSE(list.load(KyTestHome::path() + QStringLiteral("/none/scalepresets.ksx")));
    EXPECT_EQ(list.count(), 0);
    // The warning gives the bare file name without its folders, although the whole path was passed
    // to load.
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Unable to open file scalepresets.ksx")});
}

class KyScalePresetControlTest : public KyWidgetTest
{
protected:
    // The process's list is read once, so both files have to be in place before a control or a
    // static getter first asks for it.
    void prepareHome() override
    {
        // Inch has index 0, Meter 1 and Foot 2, counted through both blocks. The tests below rely
        // on this order, and on Inch's "True" not being a swap.
        ASSERT_TRUE(KyTestHome::writeFile(
            kyResources() + QStringLiteral("/scalepresets.ksx"),
            "<KavStudioScalePresets><Preset Name=\"Inch\" Value=\"2.54\" SwapYZ=\"True\"/>"
            "<Preset Name=\"Meter\" Value=\"100\" SwapYZ=\"true\"/></KavStudioScalePresets>\n"
            "<KavStudioScalePresets><Preset Name=\"Foot\" Value=\"30.48\"/></KavStudioScalePresets>\n"));
        // The names are the object names of the control's parts, the same ones SetUp looks the
        // children up by. Renaming a part breaks both its help text and its lookup.
        ASSERT_TRUE(KyTestHome::writeFile(
            kyResources() + QStringLiteral("/scalepresets.ksh"),
            "<KavStudioHelpMgr>"
            "<HelpText Name=\"ScalePresetCombo\"><ToolTip>Choose a unit</ToolTip></HelpText>"
            "<HelpText Name=\"ScalePresetEntry\"><ToolTip>The scale in percent</ToolTip></HelpText>"
            "<HelpText Name=\"ScalePresetSwapYZ\"><ToolTip>Swaps the axes</ToolTip></HelpText>"
            "</KavStudioHelpMgr>"));
    }
    void SetUp() override
    {
        // Comes first because a widget can only be created once there is an application.
        KyWidgetTest::SetUp();
        control = std::make_unique<KyScalePresetControl>(nullptr, "Scale");
        combo = control->findChild<QComboBox*>(QStringLiteral("ScalePresetCombo"));
        entry = control->findChild<QLineEdit*>(QStringLiteral("ScalePresetEntry"));
        swap = control->findChild<QCheckBox*>(QStringLiteral("ScalePresetSwapYZ"));
        // findChild gives null for an unknown name. Stopping here keeps the tests from using a
        // null pointer.
        ASSERT_TRUE(combo && entry && swap);
        control->show();
        // The tests send key presses to the parts, so the window has to be on the screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    }
    void TearDown() override
    {
        // The control is released before the base cleans up. Left to the member's own destructor,
        // it would go only after TearDown had ended.
        control.reset();
        KyWidgetTest::TearDown();
    }
    QString run(const QString& code)
    {
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        // A parentless object given to newQObject would otherwise belong to the script engine,
        // which could delete it while the unique_ptr still holds it.
        QJSEngine::setObjectOwnership(control.get(), QJSEngine::CppOwnership);
        engine->globalObject().setProperty(QStringLiteral("control"), engine->newQObject(control.get()));
        const QJSValue result = engine->evaluate(code);
        // The leading "!" marks a script error, so that its text cannot pass for an expected
        // result and shows up plainly in a failed comparison.
        return result.isError() ? QLatin1Char('!') + result.toString() : result.toString();
    }
    // The user steps down to the item by the keys of the closed chooser.
    void pick(int index)
    {
        // Presses Down once for each step from the current item and cannot go up: an index at or
        // above the current item sends no key. After pick(1), pick(2) is a single press, so no
        // other preset is chosen on the way.
        combo->setFocus();
        for (int i = combo->currentIndex(); i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    std::unique_ptr<KyScalePresetControl> control;
    // These three belong to the control and are not deleted here; they point to nothing valid once
    // TearDown has released it.
    QComboBox* combo = nullptr;
    QLineEdit* entry = nullptr;
    QCheckBox* swap = nullptr;
};

TEST_F(KyScalePresetControlTest, ThePresetsOfBothBlocksFollowCustomAndChoosingOneFillsItIn)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // Custom takes the chooser's first place, so the list's preset i stands at chooser index i +
    // 1: Foot is 2 in the list and 3 here.
    EXPECT_EQ(items, QStringList({QStringLiteral("Custom"), QStringLiteral("Inch"), QStringLiteral("Meter"),
                                  QStringLiteral("Foot")}));
    EXPECT_EQ(run(QStringLiteral("[control.getPreset(), control.getValue(), control.swapYZ()].join()")),
              QStringLiteral("Custom,1,false"));
    // The entry shows percent while getValue gives the factor, so a factor of 1 reads as 100.
    EXPECT_EQ(entry->text(), QStringLiteral("100"));

    // Both signals write into one list, which records their order as well as their arguments. A
    // float 2.54 widened to double is about 2.53999996, but arg writes six significant digits and
    // gives 2.54 again.
    QStringList seen;
    QObject::connect(control.get(), &KyScalePresetControl::presetChanged, control.get(),
                     [&](const QString& preset) { seen << QStringLiteral("preset ") + preset; });
    QObject::connect(control.get(), &KyScalePresetControl::valueChanged, control.get(),
                     [&](float scale) { seen << QStringLiteral("value %1").arg(double(scale)); });
    // Ticked by hand first, so that the unticked box below shows Inch clearing the swap and not
    // just leaving it alone.
    swap->setChecked(true);
    pick(1);
    // 2.54 as a factor is 254 percent.
    EXPECT_EQ(entry->text(), QStringLiteral("254"));
    EXPECT_FALSE(swap->isChecked());
    // The preset is announced before its value. Ticking the box beforehand left no entry, and the
    // change of the swap causes neither signal.
    EXPECT_EQ(seen, QStringList({QStringLiteral("preset Inch"), QStringLiteral("value 2.54")}));
    pick(2);
    EXPECT_EQ(entry->text(), QStringLiteral("10000"));
    EXPECT_TRUE(swap->isChecked());

    // Custom keeps what stands and only announces itself.
    seen.clear();
    // Home goes to the first item, which is Custom. Meter's 10000 percent and its swap stay, and
    // no value is announced because none changed.
    QTest::keyClick(combo, Qt::Key_Home);
    EXPECT_EQ(entry->text(), QStringLiteral("10000"));
    EXPECT_TRUE(swap->isChecked());
    EXPECT_EQ(seen, QStringList{QStringLiteral("preset Custom")});

    // The slots of scripts: a preset chosen by name changes nothing else and announces nothing.
    seen.clear();
    // Foot is selected but its 30.48 is not taken over, so the value is still Meter's 100. "None"
    // is not in the chooser and leaves Foot selected.
    EXPECT_EQ(run(QStringLiteral("control.setPreset('Foot'); control.setPreset('None');"
                                 "[control.getPreset(), control.getValue()].join()")),
              QStringLiteral("Foot,100"));
    // A value set by script need not agree with the selected preset: Foot stays selected at a
    // factor of 0.125, which the entry shows as 12.5 percent.
    EXPECT_EQ(run(QStringLiteral("control.setValue(0.125); control.setSwapYZ(false);"
                                 "[control.getPreset(), control.getValue(), control.swapYZ()].join()")),
              QStringLiteral("Foot,0.125,false"));
    EXPECT_EQ(entry->text(), QStringLiteral("12.5"));
    // The recorder was cleared before the script calls, so this covers setPreset, setValue and
    // setSwapYZ together.
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(KyScalePresetControlTest, TheEntryRefusesNegativeNumbersAndReadsTextAsNoScale)
{
    entry->setFocus();
    entry->clear();
    // Typed key by key, since the refusal concerns what a user enters. Only the leading minus is
    // checked; what becomes of the 5 is left open.
    QTest::keyClicks(entry, QStringLiteral("-5"));
    EXPECT_FALSE(entry->text().startsWith(QLatin1Char('-'))) << entry->text().toStdString();
    entry->clear();
    QTest::keyClicks(entry, QStringLiteral("12.75"));
    EXPECT_EQ(entry->text(), QStringLiteral("12.75"));
    // The entry holds percent, so 12.75 gives a factor of 12.75 / 100 = 0.1275.
    EXPECT_FLOAT_EQ(control->getValue(), 0.1275f);
    QTest::keyClicks(entry, QStringLiteral("x"));
    EXPECT_EQ(entry->text(), QStringLiteral("12.75"));
    // setText puts in text that typing would refuse. The value must then be 0 and not the last
    // good 0.1275.
    entry->setText(QStringLiteral("abc"));
    EXPECT_EQ(control->getValue(), 0.0f);
}

TEST_F(KyScalePresetControlTest, ThePartsTakeTheirHelpTextsByTheirNames)
{
    EXPECT_EQ(combo->toolTip(), QStringLiteral("Choose a unit"));
    EXPECT_EQ(entry->toolTip(), QStringLiteral("The scale in percent"));
    EXPECT_EQ(swap->toolTip(), QStringLiteral("Swaps the axes"));
    // The other two forms build the same control.
    const KyScalePresetControl named(QStringLiteral("Foot"), nullptr, "Named");
    const KyScalePresetControl scaled(2.0f, nullptr, "Scaled");
    for (const KyScalePresetControl* other : {&named, &scaled}) {
        // Neither the preset name nor the factor given to the constructor shows in the starting
        // state: both controls begin at Custom with a factor of 1 and no swap.
        EXPECT_EQ(other->getPreset(), QStringLiteral("Custom"));
        EXPECT_EQ(other->getValue(), 1.0f);
        EXPECT_FALSE(other->swapYZ());
    }
}

TEST_F(KyScalePresetControlTest, TheGettersGiveTheNeutralPresetOutsideTheList)
{
    // The static getters count the list's own presets without Custom, so three presets have the
    // indices 0 to 2, one less than their places in the chooser.
    EXPECT_EQ(KyScalePresetControl::getNumPresets(), 3);
    EXPECT_EQ(KyScalePresetControl::getPresetName(2), QStringLiteral("Foot"));
    EXPECT_FLOAT_EQ(KyScalePresetControl::getPresetValue(1), 100.0f);
    EXPECT_TRUE(KyScalePresetControl::getPresetSwapYZ(1));
    // One index below the range, the first one past its end, and one far beyond it.
    for (int index : {-1, 3, 1000}) {
        SCOPED_TRACE(index);
        KyMessageCatcher catcher;
        EXPECT_EQ(KyScalePresetControl::getPresetName(index), QString());
        EXPECT_EQ(KyScalePresetControl::getPresetValue(index), 1.0f);
        EXPECT_FALSE(KyScalePresetControl::getPresetSwapYZ(index));
        // Each of the three getters checks its index by itself, so there is one warning per call.
        // The catcher is new for each index, which keeps the count at three.
        EXPECT_EQ(catcher.warnings(), QStringList(3, QStringLiteral("Index out of range in KyTArray::operator[]")));
    }
}

// No preset file in the resources folder.
class KyScalePresetMissingTest : public KyWidgetTest
{
};

TEST_F(KyScalePresetMissingTest, WithoutTheFileTheChooserHoldsCustomAndTheWarningComesOnce)
{
    // A preset file left in the home would make the rest of the test meaningless, so its absence
    // is checked first.
    ASSERT_FALSE(QFile::exists(kyResources() + QStringLiteral("/scalepresets.ksx")));
    // Has to stand before the first getter, because that call makes the only attempt to open the
    // file.
    KyMessageCatcher catcher;
    EXPECT_EQ(KyScalePresetControl::getNumPresets(), 0);
    KyScalePresetControl control(nullptr, "Scale");
    // The list is asked again after the control has been built. As only one warning is expected
    // below, a failed load must count as done and not be tried again.
    EXPECT_EQ(KyScalePresetControl::getNumPresets(), 0);
    auto* combo = control.findChild<QComboBox*>(QStringLiteral("ScalePresetCombo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Custom"));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Unable to open file scalepresets.ksx")});
    // On the empty list the getters give the neutral preset too.
    catcher.clear();
    EXPECT_EQ(KyScalePresetControl::getPresetName(0), QString());
    EXPECT_EQ(KyScalePresetControl::getPresetValue(0), 1.0f);
    EXPECT_FALSE(KyScalePresetControl::getPresetSwapYZ(0));
    // The file warning was cleared away first, so only the getters' three remain. With no presets
    // at all, even index 0 is out of range.
    EXPECT_EQ(catcher.warnings(), QStringList(3, QStringLiteral("Index out of range in KyTArray::operator[]")));
}

} // namespace
