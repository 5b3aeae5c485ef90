#pragma once

// Cases that write and read mesh files: the application test core and a folder for the files
// inside the test home's content folder.
#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <memory>

class KyMeshFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<KyAppTestCore>();
        ASSERT_TRUE(core->init());
        folder = KyTestHome::path() + QStringLiteral("/content/meshes");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    std::unique_ptr<KyAppTestCore> core;
    QString folder;
};
