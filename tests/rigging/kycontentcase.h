#pragma once

// The cases whose storables are named below a content folder: a core with one folder mapped in
// the test's home, and the file-format tests' walker to check the files from the outside.
#include "kyapptestcore.h"
#include "kyshapetestobjects.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "content/kycontentmgr.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

class KyContentCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
        const QString folder = KyTestHome::path() + QStringLiteral("/library");
        ASSERT_TRUE(QDir().mkpath(folder));
        kyApp->getContentMgr()->addContentDirectory(folder);
        ASSERT_GE(kyApp->getContentMgr()->getNumContentDirectories(), 1);
        content = kyApp->getContentMgr()->getContentDirectoryPath(0);
    }

    KyAppTestCore core;
    // The mapped folder as the content manager names it.
    QString content;
};
