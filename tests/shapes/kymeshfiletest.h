#pragma once

// Cases that write and read mesh files: the application test core and a folder for the files
// inside the test home's content folder.
#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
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

    // The root's sections as the native format's outside walker reads them (id, offset, length and
    // the raw payload in hex); empty, with a failure, when it finds a fault.
    QJsonArray walkRoot(const QString& path)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KY_FILEIO_WALKER"), path});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(QStringLiteral("root")).toArray();
    }

    std::unique_ptr<KyAppTestCore> core;
    QString folder;
};
