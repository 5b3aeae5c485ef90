#pragma once

// What the tests of the browsing views share: a content database in the test's resources with a
// root, the categories and rows the tests name, and a core to run them in.
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "content/database/kycontentdbrunner.h"
#include "content/kycontentcategory.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include <functional>

#include <gtest/gtest.h>

struct KyViewDb
{
    KyViewDb()
        : resources(kyApp->getResourcesPath())
    {
        QDir().mkpath(resources);
        QFile::remove(resources + QStringLiteral("/Content"));
        QFile list(resources + QStringLiteral("/Categories.txt"));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("1\tT\tRoot\t1\n");
        KyContentCategory::forgetSubCategories();
    }
    ~KyViewDb()
    {
        KyContentDBRunner::close();
        KyContentCategory::forgetSubCategories();
        QFile::remove(resources + QStringLiteral("/Content"));
        QFile::remove(resources + QStringLiteral("/Categories.txt"));
    }
    int category(const char* name, int parent = 1) { return KyContentDBRunner::addCategory(QString::fromUtf8(name), parent); }
    // A content row in the category.
    int file(const QString& name, int categoryIndex, const QString& path = QStringLiteral("/lib/"))
    {
        return KyContentDBRunner::addContentFile(path, name, QStringLiteral("20240131:235959"), categoryIndex);
    }
    QString resources;
};

// A folder to map with a sub-folder People, each with a picture "<full path>.png" beside it, in
// colours that nothing else on the screen draws.
struct KyPicturedLibrary
{
    explicit KyPicturedLibrary(const QString& path)
        : root(path)
    {
        EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/People")));
        picture(root, rootColour);
        picture(root + QStringLiteral("/People"), peopleColour);
    }
    static void picture(const QString& folder, QRgb colour)
    {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(folder + QStringLiteral(".png")));
    }
    QString root;
    QRgb rootColour = qRgb(250, 20, 200);
    QRgb peopleColour = qRgb(20, 230, 40);
};

inline void kyRunViews(const std::function<void(KyViewDb&)>& body)
{
    KyAppTestCore core({}, false, false);
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyViewDb db;
        body(db);
    }));
    EXPECT_TRUE(ran);
}
