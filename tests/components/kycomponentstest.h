#pragma once

// What the components program's tests share.
#include "kytesthome.h"
#include "kytreepaths.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

// The built plug-in in the test home's "plugins", where the next core loads it from.
inline void kyComponentsInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_COMPONENTS_PLUGIN),
                                     folder + QStringLiteral("/kycomponents.so")));
}
