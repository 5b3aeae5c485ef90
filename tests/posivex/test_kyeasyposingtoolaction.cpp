// The tool's toggle action: its default key, kept in the older key numbers, and its tool tip.
#include "kyeasyposingtoolaction.h"

#include "kyapptestcore.h"

#include <gtest/gtest.h>

namespace {

// The manager's way of handing out keys, open to the test.
class KyKeyedToolAction : public KyEasyPosingToolAction
{
public:
    using KyEasyPosingToolAction::setAccel;
};

} // namespace

TEST(KyEasyPosingToolAction, ItsDefaultKeyIsAltShiftPAndItsToolTipNamesTheKey)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(KyEasyPosingToolAction::defaultAccelCode, 0x00A00050);
    const struct
    {
        int code;
        QKeySequence key;
    } codes[] = {
        {0x00A00050, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_P)},
        {0x00400041, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {0x00000046, QKeySequence(Qt::Key_F)},
    };
    for (const auto& c : codes)
        EXPECT_EQ(KyEasyPosingToolAction::fromAccelCode(c.code), c.key) << c.code;
    KyKeyedToolAction action;
    EXPECT_EQ(action.getDefaultAccel(), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_P));
    EXPECT_TRUE(action.isCheckable());
    EXPECT_FALSE(action.toolTip().contains(QLatin1Char('('))) << "no key yet";
    action.setAccel(action.getDefaultAccel());
    EXPECT_TRUE(action.toolTip().endsWith(QStringLiteral(" (Alt+Shift+P)"))) << action.toolTip().toStdString();
    action.setAccel(QKeySequence());
    EXPECT_FALSE(action.toolTip().contains(QStringLiteral("Alt+Shift+P"))) << "each key replaces the one before";
}
