// The image manager's registries, file filters and start folders.
#include "kyapptestcore.h"
#include "kyimagetestsupport.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "fileio/kyfilefilter.h"
#include "render/kyimageblend.h"
#include "render/kyimagelayer.h"
#include "render/kyimagemanip.h"
#include "render/kyimagemgr.h"

#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

using namespace KyImageTest;

namespace {

// Lists the class name of each object that make returns for the indices 0 to count - 1, in index
// order. The helper deletes those objects, so make must hand over a new object that the caller
// owns, not a pointer into a registry.
QStringList kyClassNames(int count, const std::function<QObject*(int)>& make)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Freed at the end of each turn, so no two of the objects need to live at once.
        std::unique_ptr<QObject> object(make(i));
        names << (object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("<none>"));
    }
    return names;
}

} // namespace

// The lists are compared whole and in order, so adding, removing or reordering a built-in class
// changes what this test must expect. The fixed indices further down lean on the same order.
TEST(KyImageRegistry, BuiltInClassesReachTheirLists)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(kyClassNames(KyImageMgr::getNumLayers(), [](int i) { return KyImageMgr::getLayer(i); }),
              (QStringList{QStringLiteral("KyImageFileLayer"), QStringLiteral("KyImageColorLayer")}));
    EXPECT_EQ(kyClassNames(KyImageMgr::getNumBlendModes(), [](int i) { return KyImageMgr::getBlendMode(i); }),
              (QStringList{QStringLiteral("KyAlphaBlend"), QStringLiteral("KyAddBlend"), QStringLiteral("KySubtractBlend"),
                           QStringLiteral("KyMultiplyBlend")}));
    EXPECT_EQ(kyClassNames(KyImageMgr::getNumManipulators(), [](int i) { return KyImageMgr::getManipulator(i); }),
              (QStringList{QStringLiteral("KyOpacityManip"), QStringLiteral("KyInvertManip"), QStringLiteral("KyRotateManip"),
                           QStringLiteral("KyFlipManip"), QStringLiteral("KyOffsetManip"), QStringLiteral("KyScaleManip")}));
    QStringList importers, exporters;
    for (int i = 0; i < KyImageMgr::getNumImporters(); ++i) {
        QStringList extensions;
        QString description;
        KyImageMgr::getImporterInfo(i, extensions, description);
        // An importer can have several extensions and an exporter has one, so JPEG becomes "JPEG
        // File:jpg,jpeg" here and "JPEG File:jpg" among the exporters.
        importers << description + QLatin1Char(':') + extensions.join(QLatin1Char(','));
    }
    for (int i = 0; i < KyImageMgr::getNumExporters(); ++i) {
        QString extension, description;
        KyImageMgr::getExporterInfo(i, extension, description);
        exporters << description + QLatin1Char(':') + extension;
    }
    EXPECT_EQ(importers, (QStringList{QStringLiteral("JPEG File:jpg,jpeg"), QStringLiteral("PNG File:png"),
                                      QStringLiteral("KAV Studio Layered Image:ksi")}));
    EXPECT_EQ(exporters, (QStringList{QStringLiteral("JPEG File:jpg"), QStringLiteral("PNG File:png"),
                                      QStringLiteral("KAV Studio Layered Image:ksi")}));
    // The mask derives from none of the registries' bases.
    for (const KyClassFactory* factory : KyImageMgr::getClasses())
        EXPECT_STRNE(factory->className(), "KyImageMask");
    EXPECT_NE(KyCoreFactories::findClassFactory("KyImageMask"), nullptr) << "it is made by name";

    // Index 2 is the third entry of the blend list above: 0 alpha, 1 add, 2 subtract.
    EXPECT_EQ(KyImageMgr::getBlendModeDescription(2).toStdString(), "Subtractive Blend");
    EXPECT_EQ(KyImageMgr::getManipulatorDescription(0).toStdString(), "Image Opactiy");
    EXPECT_EQ(KyImageMgr::getLayerDescription(1).toStdString(), "Color");
    // The lookup makes an object that the caller must free, hence the unique_ptr.
    std::unique_ptr<KyImageManip> found(KyImageMgr::findManipulator(QStringLiteral("KyScaleManip")));
    EXPECT_TRUE(found);
    EXPECT_EQ(KyImageMgr::findManipulator(QStringLiteral("kyscalemanip")), nullptr) << "names compare exactly";
    KyMessageCatcher catcher;
    // Four blend modes are registered, so 4 is the first index past the end. The result must be a
    // null string, which is stricter than an empty one.
    EXPECT_TRUE(KyImageMgr::getBlendModeDescription(4).isNull());
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyImageMgr::getBlendModeDescription()")));
    EXPECT_EQ(KyImageMgr::getLayer(-1), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyImageMgr::getLayer()")));
    // Filled beforehand so that a call that cleared or replaced the list would show. With three
    // importers, index 3 is one too many.
    QStringList untouched{QStringLiteral("kept")};
    QString description = QStringLiteral("kept");
    KyImageMgr::getImporterInfo(3, untouched, description);
    EXPECT_EQ(untouched, QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Importer index out of range in KyImageMgr::getImporterInfo()")));
}

// Counts are taken after start-up and compared after further additions, so the test does not
// depend on how many classes are built in.
TEST(KyImageRegistry, AFactoryStandsOnce)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const KyClassFactory* blend = KyCoreFactories::findClassFactory("KyAddBlend");
    ASSERT_TRUE(blend);
    const int blends = KyImageMgr::getNumBlendModes();
    const qsizetype all = KyImageMgr::getClasses().size();
    // The factory is already registered by init(), so neither call may add to the blend list or to
    // the list of all classes.
    KyImageMgr::addClass(blend);
    KyImageMgr::addClass(blend);
    EXPECT_EQ(KyImageMgr::getNumBlendModes(), blends);
    EXPECT_EQ(KyImageMgr::getClasses().size(), all);
    // A class of none of the bases is refused with a warning that names it.
    KyMessageCatcher catcher;
    KyImageMgr::addClass(KyCoreFactories::findClassFactory("KyImageMask"));
    EXPECT_EQ(KyImageMgr::getClasses().size(), all);
    // Fatal on purpose: at(0) below needs an entry to exist.
    ASSERT_EQ(catcher.warnings().size(), 1);
    EXPECT_TRUE(catcher.warnings().at(0).contains(QStringLiteral("KyImageMask")));
}

TEST(KyImageRegistry, FileFilters)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyFileFilter import;
    // With true, an entry for all formats follows the importers, giving 3 + 1 = 4 filters. No
    // importer has this description, so the default falls on that last entry, index 3.
    KyImageMgr::makeImportFileFilter(import, QStringLiteral("No Such Format"), true);
    ASSERT_EQ(import.getNumFilters(), KyImageMgr::getNumImporters() + 1);
    EXPECT_EQ(import.getDefaultFilter(), import.getNumFilters() - 1);
    EXPECT_EQ(import.getFilterDescription(import.getNumFilters() - 1).toStdString(), "All Formats");
    // The last entry joins the importers' extensions in registry order, both JPEG spellings
    // included.
    EXPECT_EQ(import.getExtensions(import.getNumFilters() - 1),
              (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("ksi")}));
    KyFileFilter chosen;
    // PNG is importer 1 and keeps that index in the filter, because the entry for all formats goes
    // at the end and not in front.
    KyImageMgr::makeImportFileFilter(chosen, QStringLiteral("PNG File"), true);
    EXPECT_EQ(chosen.getDefaultFilter(), 1);
    KyFileFilter bare;
    // Without the extra entry there is nothing to fall back on, so an empty description leaves the
    // default at -1, meaning none chosen.
    KyImageMgr::makeImportFileFilter(bare, QString(), false);
    EXPECT_EQ(bare.getNumFilters(), KyImageMgr::getNumImporters());
    EXPECT_EQ(bare.getDefaultFilter(), -1);

    KyFileFilter exportFilter;
    // The layered image is the third exporter, which makes the default 2. The filter count equals
    // the exporter count: exporting gets no entry for all formats.
    KyImageMgr::makeExportFileFilter(exportFilter, QStringLiteral("KAV Studio Layered Image"));
    ASSERT_EQ(exportFilter.getNumFilters(), KyImageMgr::getNumExporters());
    EXPECT_EQ(exportFilter.getDefaultFilter(), 2);
    EXPECT_EQ(exportFilter.getExtensions(0), QStringList{QStringLiteral("jpg")});
}

TEST(KyImageRegistry, StartFolders)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    {
        // The inner block ends this core before the settings are read and before a second core
        // starts.
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        KyImageMgr* images = kyApp->getImageMgr();
        EXPECT_TRUE(images->getImageOpenPath().isEmpty());
        EXPECT_EQ(images->getImageSavePath(), documents);
        images->setImageOpenPath(QStringLiteral("/pictures/in"));
        KyMessageCatcher catcher;
        // An empty path is refused with a warning and the earlier value stays, as the two reads at
        // the end of the block confirm.
        images->setImageSavePath(QString());
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty path passed to KyImageMgr::setImageSavePath()")));
        images->setImageOpenPath(QString());
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty path passed to KyImageMgr::setImageOpenPath()")));
        EXPECT_EQ(images->getImageOpenPath().toStdString(), "/pictures/in");
        EXPECT_EQ(images->getImageSavePath(), documents);
    }
    const QStringList stored = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(stored.contains(QStringLiteral("General/ImageOpenDir=/pictures/in"))) << stored.join(QLatin1Char('\n')).toStdString();
    // The save folder was never set to anything valid, yet it is stored: the default documents
    // folder is written out like a chosen one.
    EXPECT_TRUE(stored.contains(QStringLiteral("General/ImageSaveDir=") + documents)) << stored.join(QLatin1Char('\n')).toStdString();
    // A second core in the same process must pick up the stored open folder by itself, since
    // nothing sets it here.
    KyAppTestCore again;
    ASSERT_TRUE(again.init());
    EXPECT_EQ(kyApp->getImageMgr()->getImageOpenPath().toStdString(), "/pictures/in");
}
