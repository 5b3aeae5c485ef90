// The layout chooser over a layouts folder of the test's own: its listing, the picture beside each
// layout, and Apply and Accept restoring the chosen layout through the main window's pane manager.
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "interface/kylayoutdlg.h"
#include "interface/kylayoutpreviewwgt.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A layout file whose only mark is the activity bar it switches on or off.
QByteArray kyLayoutMarked(bool bar)
{
    return QByteArray("<KavStudioLayout Version=\"1.0.0.0\">\n <ActivityBar Enabled=\"") + (bar ? "On" : "Off") +
           "\"/>\n</KavStudioLayout>\n";
}

bool kyLayoutWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs body in a core with a main window and an empty layouts folder, whose path it gives.
void kyLayoutCase(const std::function<void(KyPaneMgr*, const QString&)>& body)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->getPaneMgr(), nullptr);
        const QString folder = kyApp->getResourcesPath() + QStringLiteral("/layouts");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        body(window->getPaneMgr(), folder);
    }));
}

void kyLayoutChoose(KyLayoutDlg& dialog, const QString& entry)
{
    QComboBox* chooser = dialog.getChooser();
    const int at = chooser->findText(entry);
    ASSERT_GE(at, 0) << entry.toStdString();
    chooser->setCurrentIndex(at);
    emit chooser->activated(at);
}

void kyLayoutPress(KyLayoutDlg& dialog, const QString& text)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text() == text && button->isVisible()) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

} // namespace

TEST(KyLayoutDlg, TheListingLeavesOutUserShowsThePictureAndApplyRestoresTheChosenLayout)
{
    kyLayoutCase([](KyPaneMgr* panes, const QString& folder) {
        ASSERT_TRUE(kyLayoutWrite(folder + QStringLiteral("/Basic.ksx"), kyLayoutMarked(false)));
        ASSERT_TRUE(kyLayoutWrite(folder + QStringLiteral("/user.ksx"), kyLayoutMarked(false)));
        ASSERT_TRUE(kyLayoutWrite(folder + QStringLiteral("/Animation.ksx"), kyLayoutMarked(true)));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 230));
        // Found by its contents, whatever its name says.
        ASSERT_TRUE(picture.save(folder + QStringLiteral("/Animation.png"), "BMP"));
        panes->enableActivityBar(true);

        KyLayoutDlg dialog(kyApp->getInterface());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a layout"));
        QComboBox* chooser = dialog.getChooser();
        QStringList entries;
        for (int i = 0; i < chooser->count(); ++i)
            entries << chooser->itemText(i);
        EXPECT_EQ(entries, QStringList({QStringLiteral("Animation"), QStringLiteral("Basic")}));
        EXPECT_EQ(chooser->currentText(), QStringLiteral("Animation"));
        const QImage shown = dialog.getPreview()->getPreviewPixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(40, 30));
        EXPECT_EQ(shown.pixel(20, 15), qRgb(10, 120, 230));

        kyLayoutChoose(dialog, QStringLiteral("Basic"));
        EXPECT_TRUE(dialog.getPreview()->getPreviewPixmap().isNull()) << "Basic has no picture";
        EXPECT_TRUE(panes->isActivityBarEnabled()) << "choosing applies nothing";
        kyLayoutPress(dialog, QStringLiteral("Apply"));
        EXPECT_FALSE(panes->isActivityBarEnabled()) << "Basic restored";
        EXPECT_TRUE(dialog.isVisible()) << "Apply leaves the dialog open";

        kyLayoutChoose(dialog, QStringLiteral("Animation"));
        kyLayoutPress(dialog, QStringLiteral("Accept"));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(panes->isActivityBarEnabled()) << "Animation restored";
    });
}

TEST(KyLayoutDlg, AnEmptyFolderGivesAnEmptyChooserThatAppliesNothing)
{
    kyLayoutCase([](KyPaneMgr* panes, const QString& folder) {
        // A file of no name: the layout an empty chooser would name, were it handed on.
        ASSERT_TRUE(kyLayoutWrite(folder + QStringLiteral("/.ksx"), kyLayoutMarked(false)));
        panes->enableActivityBar(true);
        KyLayoutDlg dialog(kyApp->getInterface());
        dialog.show();
        EXPECT_EQ(dialog.getChooser()->count(), 0);
        EXPECT_TRUE(dialog.getPreview()->getPreviewPixmap().isNull());
        kyLayoutPress(dialog, QStringLiteral("Apply"));
        EXPECT_TRUE(panes->isActivityBarEnabled());
    });
}
