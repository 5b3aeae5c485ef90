// Start-up and shut-down under the leak checker: everything start-up makes is freed or still
// reachable once the application object is gone. A leak fails the case here and the process at
// its exit.
#include "kyapptestcore.h"

#include <sanitizer/lsan_interface.h>

#include <gtest/gtest.h>

TEST(KyAppLeaks, ACoreWithoutInterfaceFreesWhatItMade)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    core.destroy();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak checker's report is on standard error";
}

TEST(KyAppLeaks, AnInteractiveRunFreesWhatItMade)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([] {}));
    core.destroy();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak checker's report is on standard error";
}
