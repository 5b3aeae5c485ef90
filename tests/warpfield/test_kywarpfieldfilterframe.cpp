// The preset's options page: the play range in frames, the radios against the settings, and the
// groups each save mode shows.
#include "kyapptestcore.h"

#include "kywarpfieldfilter.h"
#include "kywarpfieldfilterframe.h"
#include "kywarpfieldsettings.h"

#include "elements/kyscene.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests build the options page directly and work its widgets without a save dialog. The page
// takes its state from the stored settings and the scene when it is constructed, so each test
// prepares both first. Widgets are found by the text the user sees, which ties the tests to those
// labels.
class KyWarpFieldFrameCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    static QRadioButton* radio(const QWidget* frame, const char* text)
    {
        for (QRadioButton* r : frame->findChildren<QRadioButton*>()) {
            if (r->text() == QLatin1String(text))
                return r;
        }
        // The text is recorded before null is returned, so the test log names the label that was
        // not found.
        ADD_FAILURE() << text;
        return nullptr;
    }
    static QGroupBox* group(const QWidget* frame, const char* title)
    {
        for (QGroupBox* g : frame->findChildren<QGroupBox*>()) {
            if (g->title() == QLatin1String(title))
                return g;
        }
        ADD_FAILURE() << title;
        return nullptr;
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyWarpFieldFrameCase, ThePlayRangeShowsAsFramesAndTheRangeRadioEnablesTheFields)
{
    // The page shows frames, not scene time: with 160 per frame the range 0 to 4800 reads 0 to 30.
    kyScene->setTimeStep(160);
    kyScene->setPlayRange(0, 4800);
    for (bool currentFrame : {false, true}) {
        SCOPED_TRACE(currentFrame);
        KyWarpFieldSettings settings;
        settings.saveCurFrame = currentFrame;
        // The settings are stored before the page is built, because its radios are set from them
        // during construction.
        settings.write();
        KyWarpFieldFilterFrame frame(0);
        EXPECT_EQ(frame.getLabel(), QStringLiteral("Save Warpfield Preset Options"));
        const QList<QLineEdit*> fields = frame.findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields.at(0)->text(), QStringLiteral("0"));
        EXPECT_EQ(fields.at(1)->text(), QStringLiteral("30"));
        EXPECT_EQ(radio(&frame, "Animated Range :")->isChecked(), !currentFrame);
        EXPECT_EQ(radio(&frame, "Current Frame Only")->isChecked(), currentFrame);
        // The two range fields can be edited only while the animated range is chosen.
        EXPECT_EQ(fields.at(0)->isEnabled(), !currentFrame);
        EXPECT_EQ(fields.at(1)->isEnabled(), !currentFrame);
        // The user's click on the other radio follows.
        radio(&frame, currentFrame ? "Animated Range :" : "Current Frame Only")->click();
        EXPECT_EQ(fields.at(0)->isEnabled(), currentFrame);
    }
}

TEST_F(KyWarpFieldFrameCase, AcceptedChoicesAreStoredAndOpenTheNextPage)
{
    // Writing default settings first gives the test a known start, whatever was stored before.
    KyWarpFieldSettings().write();
    {
        // The inner block destroys the first page before the next one opens, so the choice can
        // reach the second page only through the stored settings.
        KyWarpFieldFilterFrame frame(0);
        radio(&frame, "Selected Fitted Target(s)")->click();
        frame.applyChanges();
    }
    EXPECT_FALSE(KyWarpFieldSettings::read().saveAllConformers);
    // A choice the user did not touch keeps its value when the page is applied.
    EXPECT_TRUE(KyWarpFieldSettings::read().saveAll);
    KyWarpFieldFilterFrame next(0);
    EXPECT_TRUE(radio(&next, "Selected Fitted Target(s)")->isChecked());
    EXPECT_FALSE(radio(&next, "All Fitted Targets")->isChecked());
}

TEST_F(KyWarpFieldFrameCase, EachSaveModeShowsItsGroups)
{
    // Each row gives a mode and what it shows. Mode 4 hides the Data group, yet its radios count
    // as shown there, because isHidden looks at a widget's own flag and not at its parent's.
    const struct
    {
        int mode;
        bool targets;
        bool dataRadios;
        bool data;
        bool list;
    } cases[] = {
        // The list of names starts empty, so modes 1, 2 and 4 fill an empty list or hide it.
        {1, false, false, true, true}, {2, true, false, true, true}, {3, false, true, true, true},
        {4, true, true, false, false}, {0, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        KyWarpFieldFilterFrame frame(c.mode);
        // isVisible is false for every child until the page itself is shown.
        frame.show();
        EXPECT_EQ(group(&frame, "Fitted Targets")->isVisible(), c.targets);
        // Radios inside a hidden group keep their own state.
        EXPECT_EQ(!radio(&frame, "All Warpfielders")->isHidden(), c.dataRadios);
        EXPECT_EQ(!radio(&frame, "Selected Warpfielder(s)")->isHidden(), c.dataRadios);
        EXPECT_EQ(group(&frame, "Data")->isVisible(), c.data);
        EXPECT_EQ(frame.findChild<QListWidget*>(QStringLiteral("Warpfielders"))->isVisible(), c.list);
        EXPECT_TRUE(group(&frame, "Animation Range")->isVisible());
    }
    // The filter builds its page before it collects, so a save shows the mode-0 page.
    KyWarpFieldFilter filter;
    // The page is handed over to the caller, so the pointer deletes it when the test ends.
    std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
    page->show();
    EXPECT_FALSE(page->findChild<QListWidget*>(QStringLiteral("Warpfielders"))->isVisible());
    EXPECT_TRUE(group(page.get(), "Fitted Targets")->isVisible());
}
