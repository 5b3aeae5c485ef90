// The first-run search for Poser runtimes: the drive search dialog driven as a user would, and
// what the content manager maps from it.
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "interface/kydrivesearchdialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

QPushButton* button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Ticks only the given folders as the drives to search.
void offerDrives(QWidget* dialog, const QStringList& drives)
{
    auto* list = dialog->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->topLevelItemCount(), 1);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked);
        list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    for (const QString& drive : drives) {
        auto* item = new QTreeWidgetItem(list, {drive});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

void runSearch(const std::function<void(KyContentMgr*)>& body)
{
    KyAppTestCore core({}, false, false);
    // A core without an interface answers dialogs unseen; these tests drive the real one.
    KyMessageService::setInteractive(true);
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        body(core->getContentMgr());
    }));
    EXPECT_TRUE(ran);
}

} // namespace

TEST(KyContentSearch, FoldersHoldingRuntimeLibrariesAreFoundAndMappedAsPoserDirectories)
{
    const QString drive = KyAppTest::home() + QStringLiteral("/drive");
    for (const char* path : {"a/Runtime/Libraries", "a/inner/Runtime/Libraries", "b/Runtime", ".hidden/Runtime/Libraries"})
        QDir().mkpath(drive + QLatin1Char('/') + QLatin1String(path));
    QDir().mkpath(KyAppTest::home() + QStringLiteral("/elsewhere/Runtime/Libraries"));
    ASSERT_TRUE(QFile::link(KyAppTest::home() + QStringLiteral("/elsewhere"), drive + QStringLiteral("/link")));
    runSearch([&](KyContentMgr* content) {
        const int before = content->getNumPoserDirectories();
        QString shown;
        KyAppTest::whenModal([&](QWidget* modal) {
            ASSERT_NE(qobject_cast<KyDriveSearchDialog*>(modal), nullptr);
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Search for content directories"));
            EXPECT_EQ(button(modal, QStringLiteral("&OK"))->isVisible(), false);
            offerDrives(modal, {drive});
            button(modal, QStringLiteral("Do &Search"))->click();
            QPushButton* ok = button(modal, QStringLiteral("&OK"));
            EXPECT_TRUE(ok->isEnabled());
            shown = modal->findChild<QTextEdit*>()->toPlainText();
            ok->click();
        });
        ASSERT_TRUE(content->doContentSearch());
        const QStringList found{drive + QStringLiteral("/a"), drive + QStringLiteral("/a/inner")};
        EXPECT_EQ(shown, QStringLiteral("Found ") + found.join(QStringLiteral("\nFound ")));
        ASSERT_EQ(content->getNumPoserDirectories(), before + 2);
        EXPECT_EQ(content->getPoserDirectoryPath(before), found.at(0));
        EXPECT_EQ(content->getPoserDirectoryPath(before + 1), found.at(1));
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        EXPECT_EQ(settings->getIntValue(QStringLiteral("/NumPoserDirs")), before + 2);
        EXPECT_EQ(settings->getStringValue(QStringLiteral("/PoserDir%1").arg(before + 1)), found.at(1));
        EXPECT_TRUE(settings->getBoolValue(QStringLiteral("/DidDirSearch"), false));
    });
}

TEST(KyContentSearch, CancellingOrFindingNothingMapsNothing)
{
    runSearch([&](KyContentMgr* content) {
        const int before = content->getNumPoserDirectories();
        KyAppTest::whenModal([&](QWidget* modal) { button(modal, QStringLiteral("&Cancel"))->click(); });
        EXPECT_FALSE(content->doContentSearch());
        EXPECT_EQ(content->getNumPoserDirectories(), before);

        // No drive ticked: the search ends at once, and OK hands back no folder.
        QString shown;
        KyAppTest::whenModal([&](QWidget* modal) {
            offerDrives(modal, {});
            button(modal, QStringLiteral("Do &Search"))->click();
            shown = modal->findChild<QTextEdit*>()->toPlainText();
            button(modal, QStringLiteral("&OK"))->click();
        });
        QStringList paths{QStringLiteral("kept")};
        EXPECT_TRUE(content->findPoserPaths(paths));
        EXPECT_TRUE(paths.isEmpty());
        EXPECT_EQ(shown, QStringLiteral("No Directories Found."));

        // After a finished search Cancel discards the finds.
        const QString drive = KyAppTest::home() + QStringLiteral("/found");
        QDir().mkpath(drive + QStringLiteral("/Runtime/Libraries"));
        KyAppTest::whenModal([&](QWidget* modal) {
            offerDrives(modal, {drive});
            button(modal, QStringLiteral("Do &Search"))->click();
            button(modal, QStringLiteral("&Cancel"))->click();
        });
        paths = QStringList{QStringLiteral("kept")};
        EXPECT_FALSE(content->findPoserPaths(paths));
        EXPECT_EQ(paths, QStringList{QStringLiteral("kept")});
    });
}

TEST(KyContentSearch, TenMappedDirectoriesWarnUntilTheUserDeclines)
{
    runSearch([&](KyContentMgr* content) {
        KyMessageService::clearRequests();
        while (content->getNumContentDirectories() + content->getNumPoserDirectories() +
                   content->getNumImportDirectories() < 9)
            content->addImportDirectory(QStringLiteral("/import/%1").arg(content->getNumImportDirectories()));
        content->doDirNumCheck();
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        content->addImportDirectory(QStringLiteral("/import/last"));
        KyMessageService::queueAnswer(1);
        content->doDirNumCheck();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        const KyMessageService::Request box = KyMessageService::requests().first();
        EXPECT_EQ(box.caption, QStringLiteral("KAV Studio"));
        EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("&OK"), QStringLiteral("&Don't warn me again")}));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("You now have 10 or more 'Content Directories' mapped in KAV Studio.\n")));
        EXPECT_FALSE(kyApp->getAppSettingsMgr()->getBoolValue(QStringLiteral("WarnDirs"), true));
        content->doDirNumCheck();
        EXPECT_EQ(KyMessageService::requests().size(), 1);
    });
}

TEST(KyContentSearch, StartUpOffersTheSearchUntilItIsDone)
{
    KyAppTest::writeSettings({QStringLiteral("DidDirSearch=false")});
    KyAppTestCore core;
    KyMessageService::setInteractive(true);
    bool offered = false;
    KyAppTest::whenModal([&](QWidget* modal) {
        offered = qobject_cast<KyDriveSearchDialog*>(modal) != nullptr;
        button(modal, QStringLiteral("&Cancel"))->click();
    });
    ASSERT_TRUE(core.init());
    EXPECT_TRUE(offered);
    bool known = false;
    EXPECT_FALSE(core->getAppSettingsMgr()->getBoolValue(QStringLiteral("/DidDirSearch"), true, &known));
    EXPECT_TRUE(known);
}
