// Start-up and shut-down under the leak checker: everything start-up makes is freed or still
// reachable once the application object is gone. A leak fails the case here and the process at
// its exit.
#include "kyapptestcore.h"
#include "kygldriver.h"

#include <sanitizer/lsan_interface.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(KyAppLeaks, ACoreWithoutInterfaceFreesWhatItMade)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    core.destroy();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak checker's report is on standard error";
}

TEST(KyAppLeaks, AnInteractiveRunFreesWhatItMade)
{
    // The driver, and its vertex stage, without the code generator: code the generator registers
    // makes the unwinder allocate under its own lock, and the slow unwinder, called from that
    // allocation, waits on that lock for ever. Set before the first context loads the driver.
    setenv("GALLIUM_DRIVER", "softpipe", 1);
    setenv("DRAW_USE_LLVM", "0", 1);
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([] { kyKeepGLDriverLoaded(); }));
    core.destroy();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak checker's report is on standard error";
}
