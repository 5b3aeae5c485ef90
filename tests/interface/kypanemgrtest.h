#pragma once

// A running core with an interface: the body gets its main window and pane manager once the run
// state is running.
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <gtest/gtest.h>

#include <functional>

class KyPaneMgr;

inline void kyRunPaneMgr(const std::function<void(KyMainWindow*, KyPaneMgr*)>& body, bool slave)
{
    bool ran = false;
    KyAppTestCore core({}, true, slave);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->getPaneMgr(), nullptr);
        body(window, window->getPaneMgr());
    }));
    EXPECT_TRUE(ran);
}
