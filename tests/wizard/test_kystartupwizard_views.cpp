// The start-up wizard's tutorial list on the virtual X server, where the main window and its
// library pane draw: "Browse All Tutorials" leads the pane to the tutorials folder.
#include "kyapptestcore.h"
#include "kywizardtest.h"

#include "kystartupviewtutorialsdlg.h"

#include "base/kyapp.h"
#include "content/kycontentfolder.h"
#include "content/kylibrarypane.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

TEST(KyStartupTutorialsShown, BrowseAllTutorialsShowsTheLibraryPaneAtTheTutorialsFolder)
{
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('tutorial walk ran');\n");
    kyWrite(kyTutorials() + QStringLiteral("/TutorialsDB.xml"),
            "<Tutorials><Tutorial><Filename>walk.ks</Filename><Description>Walking</Description></Tutorial></Tutorials>\n");
    kyWizardKeys(true, true);
    KyAppTestCore core({}, true, false);
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        auto* library = qobject_cast<KyLibraryPane*>(kyApp->getInterface()->getPaneMgr()->findPane("KyLibraryPane"));
        ASSERT_NE(library, nullptr);
        library->hidePane();
        KyStartupViewTutorialsDlg list(kyApp->getInterface());
        list.setAttribute(Qt::WA_DeleteOnClose, false);
        list.show();
        list.findChild<QPushButton*>(QStringLiteral("BrowseTutorials"))->click();
        EXPECT_FALSE(list.isVisible());
        EXPECT_TRUE(library->isVisible());
        // The folder is chosen once the event loop turns.
        EXPECT_EQ(library->getCurrentFolder(), nullptr);
        QCoreApplication::processEvents();
        KyContentFolder* shown = library->getCurrentFolder();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(QFileInfo(shown->getFullPath()).canonicalFilePath(), QFileInfo(kyTutorials()).canonicalFilePath());
        // Its files are the ones the file view lists.
        QStringList names;
        for (int i = 0; i < library->getFileView()->count(); ++i)
            names << library->getFileView()->item(i)->text();
        EXPECT_TRUE(names.contains(QStringLiteral("walk"))) << names.join(QLatin1Char(',')).toStdString();
    }));
    EXPECT_TRUE(ran);
}
