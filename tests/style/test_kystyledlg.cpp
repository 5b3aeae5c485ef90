// The style chooser over a style folder of the test's own: its listing, the preview read from a
// compiled style's preview block, and what Apply does to the style in use and the user's colours.
#include "kystyletest.h"

#include "base/kyapp.h"
#include "interface/kystyledlg.h"
#include "interface/kystylepreviewwgt.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

namespace {

// Gives the cases a folder with known contents and "Nouveau" in use, and helpers that work the
// dialog through its own widgets. The dialog acts on the style held by core, so the cases read the
// outcome there.
class KyStyleDlgTest : public KyStyleTest::Fixture
{
protected:
    void SetUp() override
    {
        KyStyleTest::Fixture::SetUp();
        // Clears what the shared setup may have left, because the listing is compared entry by
        // entry.
        QDir(KyStyleTest::styleFolder()).removeRecursively();
        ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Nouveau"), R"j({"blocks": [
            {"kind": "preview", "png": {"w": 3, "h": 2, "fill": [9, 8, 7, 255]}},
            {"kind": "user", "name": "BarGreen", "description": "The bar", "default": "RGB(10, 200, 30)"}]})j"),
                  QString());
        // The colour has the same name as in "Nouveau" but another default, so a switch between
        // the two shows in its value. It has no preview block.
        ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Plain"), R"j({"blocks": [
            {"kind": "user", "name": "BarGreen", "description": "The bar", "default": "RGB(1, 2, 3)"}]})j"),
                  QString());
        // Shares its base name with a compiled style, so the listing has to keep the two apart.
        QFile source(KyStyleTest::styleFolder() + QStringLiteral("/Nouveau.ksx"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("<KavStudioStyle/>\n");
        // Closing writes the buffered bytes out before the dialog looks at the folder.
        source.close();
        QFile broken(KyStyleTest::styleFolder() + QStringLiteral("/Broken.style"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a compiled style");
        broken.close();
        // Comes last, since the file has to exist before it can be put in use.
        ASSERT_TRUE(core->setStyleDefinition(QStringLiteral("Nouveau")));
    }

    // Stops with a failure if the entry is not listed, but that leaves this helper only and not
    // the case that called it.
    static void choose(KyStyleDlg& dialog, const QString& entry)
    {
        QComboBox* chooser = dialog.getChooser();
        const int at = chooser->findText(entry);
        ASSERT_GE(at, 0) << entry.toStdString();
        chooser->setCurrentIndex(at);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so it is emitted by hand.
        emit chooser->activated(at);
    }
    // Finds the button by its text and clicks the first visible one. The dialog has to be shown
    // before, as its buttons do not count as visible until then.
    static void press(KyStyleDlg& dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text() == text && button->isVisible()) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    // The user's own value of the style's first colour, stored as the style does.
    void setUserColour(const QColor& colour)
    {
        core->getStyle()->setInterfaceColor(0, colour);
        // Delivers the events that are already queued, so that their effects are in place before
        // the case goes on.
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(KyStyleDlgTest, TheListingGivesCompiledStylesThenSourcesWithTheOneInUseCurrentAndItsPreview)
{
    KyStyleDlg dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a style"));
    QComboBox* chooser = dialog.getChooser();
    QStringList entries;
    for (int i = 0; i < chooser->count(); ++i)
        entries << chooser->itemText(i);
    // Compiled styles are listed without their ending and sources with it. "Broken" is there as
    // well, since its contents play no part in the listing.
    EXPECT_EQ(entries, QStringList({QStringLiteral("Broken"), QStringLiteral("Nouveau"), QStringLiteral("Plain"),
                                    QStringLiteral("Nouveau.ksx")}));
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Nouveau"));
    const QImage preview = dialog.getPreview()->getPreviewPixmap().toImage();
    ASSERT_EQ(preview.size(), QSize(3, 2));
    EXPECT_EQ(preview.pixel(2, 1), qRgba(9, 8, 7, 255));

    // A source, a compiled style without a preview and a file that is no compiled style show none;
    // choosing applies nothing.
    for (const char* entry : {"Nouveau.ksx", "Plain", "Broken"}) {
        // The choice moves from the style with a preview to ones without, so an old picture left
        // standing would be noticed.
        choose(dialog, QString::fromLatin1(entry));
        EXPECT_TRUE(dialog.getPreview()->getPreviewPixmap().isNull()) << entry;
    }
    EXPECT_EQ(core->getStyle()->getStyleDefinition(), QStringLiteral("Nouveau"));
    choose(dialog, QStringLiteral("Nouveau"));
    EXPECT_EQ(dialog.getPreview()->getPreviewPixmap().size(), QSize(3, 2));
}

TEST_F(KyStyleDlgTest, ApplyingTheStyleInUseResetsTheColoursAndAFailedSwitchKeepsThem)
{
    setUserColour(QColor(200, 100, 50));
    ASSERT_EQ(core->getStyle()->getInterfaceColor(0), QColor(200, 100, 50));
    KyStyleDlg dialog(nullptr);
    dialog.show();
    // Nothing was chosen, so this applies the entry the dialog opened with, the style already in
    // use.
    press(dialog, QStringLiteral("Apply"));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dialog.isVisible()) << "Apply leaves the dialog open";
    EXPECT_EQ(core->getStyle()->getStyleDefinition(), QStringLiteral("Nouveau"));
    EXPECT_EQ(core->getStyle()->getInterfaceColor(0), QColor(10, 200, 30)) << "reset to the style's default";

    // The reset above took the user's colour away, so it is set again to give the failed switch
    // something to lose.
    setUserColour(QColor(200, 100, 50));
    choose(dialog, QStringLiteral("Broken"));
    press(dialog, QStringLiteral("Apply"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(core->getStyle()->getStyleDefinition(), QStringLiteral("Nouveau"));
    EXPECT_EQ(core->getStyle()->getInterfaceColor(0), QColor(200, 100, 50)) << "the user's colour stays";

    choose(dialog, QStringLiteral("Plain"));
    // Accept applies as Apply does and closes the dialog too. The colour ends at the default of
    // "Plain", although the user had a value for the colour of that name under "Nouveau".
    press(dialog, QStringLiteral("Accept"));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(core->getStyle()->getStyleDefinition(), QStringLiteral("Plain"));
    EXPECT_EQ(core->getStyle()->getInterfaceColor(0), QColor(1, 2, 3));
}

TEST_F(KyStyleDlgTest, AnEmptyFolderGivesAnEmptyChooserThatAppliesNothing)
{
    setUserColour(QColor(200, 100, 50));
    // Removes the folder itself along with the files, hence the mkpath() that follows. The style
    // in use was loaded before and stays.
    QDir(KyStyleTest::styleFolder()).removeRecursively();
    QDir().mkpath(KyStyleTest::styleFolder());
    KyStyleDlg dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.getChooser()->count(), 0);
    EXPECT_TRUE(dialog.getPreview()->getPreviewPixmap().isNull());
    // With an empty chooser there is no name to apply, so neither the style nor the user's colour
    // may change, not even by the reset that applying the style in use brings.
    press(dialog, QStringLiteral("Apply"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(core->getStyle()->getStyleDefinition(), QStringLiteral("Nouveau"));
    EXPECT_EQ(core->getStyle()->getInterfaceColor(0), QColor(200, 100, 50));
}

} // namespace
