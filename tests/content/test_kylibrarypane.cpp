// The library pane in a main window: the folder it is told to show, what a double click on a file
// does, and the file menu's Open and Merge.
#include "kyapptestcore.h"
#include "kycontenttestimporter.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyfileicontooltip.h"
#include "content/kylibrarypane.h"
#include "content/kylibraryviewfile.h"
#include "elements/kyscene.h"
#include "elements/kynode.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A node that counts the scene's updates of it.
class KyCountingNode : public KyNode
{
public:
    int updates = 0;
    void update(bool isRender) override
    {
        updates += !isRender;
        KyNode::update(isRender);
    }
};

void kyWrite(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString kyLibrary(const QString& name)
{
    const QString root = KyAppTest::home() + QStringLiteral("/library/") + name;
    QDir().mkpath(root);
    return root;
}

KyLibraryPane* kyPane()
{
    return qobject_cast<KyLibraryPane*>(kyApp->getInterface()->getPaneMgr()->findPane("KyLibraryPane"));
}

// The pane of a main window whose only content folder is root, shown in the folder list.
void kyRunPane(const QString& root, const std::function<void(KyLibraryPane*)>& body)
{
    KyMessageService::clearRequests();
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyContentMgr* mgr = kyApp->getContentMgr();
        mgr->removeAllContentDirectories();
        mgr->removeAllImportDirectories();
        mgr->removeAllPoserDirectories();
        mgr->addContentDirectory(root);
        KyLibraryPane* pane = kyPane();
        ASSERT_NE(pane, nullptr);
        pane->showPane();
        pane->setViewType(KyLibraryPane::FolderList);
        QCoreApplication::processEvents();
        body(pane);
    }));
}

void kyDoubleClick(KyLibraryPane* pane, QListWidgetItem* item)
{
    emit pane->getFileView()->itemDoubleClicked(item);
}

QStringList kyLogFrom(qsizetype from)
{
    kyApp->flushLogBuffer();
    return KyAppTest::logLines().mid(from);
}

qsizetype kyLogSize()
{
    kyApp->flushLogBuffer();
    return KyAppTest::logLines().size();
}

// A scene file holding a node labelled label besides a fresh scene's own; the labels of its nodes.
QStringList kySaveScene(const QString& path, const QString& label)
{
    kyScene->clear();
    auto* node = new KyNode;
    node->setLabel(label);
    kyScene->addNode(node);
    QStringList labels;
    for (int i = 0; i < kyScene->getNumNodes(); ++i)
        labels << kyScene->getNode(i)->getLabel();
    EXPECT_EQ(kyScene->saveScene(path), 0u);
    kyScene->clear();
    return labels;
}

} // namespace

TEST(KyLibraryPane, SetCurrentFolderSelectsTheFolderOnceTheEventLoopTurns)
{
    const QString root = kyLibrary(QStringLiteral("select"));
    kyWrite(root + QStringLiteral("/a/one.kav"), "x");
    kyWrite(root + QStringLiteral("/b/two.kav"), "x");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        pane->setCurrentFolder(root + QStringLiteral("/a"));
        EXPECT_EQ(pane->getCurrentFolder(), nullptr);
        // Only the latest of two wishes is waiting.
        pane->setCurrentFolder(root + QStringLiteral("/b"));
        QCoreApplication::processEvents();
        ASSERT_NE(pane->getCurrentFolder(), nullptr);
        EXPECT_EQ(pane->getCurrentFolder()->getFullPath(), root + QStringLiteral("/b"));
        ASSERT_EQ(pane->getFileView()->count(), 1);
        EXPECT_EQ(pane->getFileView()->item(0)->text(), QStringLiteral("two"));
    });
}

// The library item of the file of that name in the folder, which the pane is led to first.
KyLibraryViewFile* kyItem(KyLibraryPane* pane, const QString& folder, const QString& name)
{
    pane->setCurrentFolder(folder);
    QCoreApplication::processEvents();
    for (int i = 0; i < pane->getFileView()->count(); ++i) {
        auto* item = dynamic_cast<KyLibraryViewFile*>(pane->getFileView()->item(i));
        if (item && item->getFile()->getName() == name)
            return item;
    }
    return nullptr;
}

void kyWriteBinaryScript(const QString& path, const QString& code)
{
    KyScript script;
    script.setCode(code);
    ASSERT_EQ(script.saveToFile(path, KyScript::KAVScriptFile), 0u);
}

QStringList kyNodeLabels()
{
    QStringList labels;
    for (int i = 0; i < kyScene->getNumNodes(); ++i)
        labels << kyScene->getNode(i)->getLabel();
    return labels;
}

TEST(KyLibraryPane, ADoubleClickOpensMergesRunsOrImportsByTheFilesKind)
{
    // Native files in a content folder; foreign ones in a runtime (no importer reads its figures
    // here) and in an import folder (the test importer reads its ".obj" files), with the scripts
    // that stand in for them beside them.
    const QString root = kyLibrary(QStringLiteral("activate"));
    const QString native = root + QStringLiteral("/native");
    const QString runtime = root + QStringLiteral("/poser");
    const QString figures = runtime + QStringLiteral("/Runtime/Libraries/Character");
    const QString imports = root + QStringLiteral("/import");
    kyWrite(native + QStringLiteral("/run.ks"), "App.log('run ran with ' + getArguments().length);\n");
    kyWrite(native + QStringLiteral("/fails.ks"), "throw new Error('no');\n");
    kyWrite(native + QStringLiteral("/gone.ks"), "App.log('gone');\n");
    kyWrite(figures + QStringLiteral("/figure.cr2"), "{}");
    kyWrite(figures + QStringLiteral("/figure.ks"), "App.log('figure.ks with ' + getArguments().join());\n");
    kyWrite(figures + QStringLiteral("/binary.cr2"), "{}");
    kyWrite(figures + QStringLiteral("/lone.cr2"), "{}");
    kyWrite(imports + QStringLiteral("/plain.obj"), "o x\n");
    kyRunPane(native, [&](KyLibraryPane* pane) {
        KyContentTestImporter::registerOnce();
        kyApp->getContentMgr()->addPoserDirectory(runtime);
        kyApp->getContentMgr()->addImportDirectory(imports);
        kyWriteBinaryScript(figures + QStringLiteral("/figure.ksb"), QStringLiteral("App.log('figure.ksb');"));
        kyWriteBinaryScript(figures + QStringLiteral("/binary.ksb"),
                            QStringLiteral("App.log('binary.ksb with ' + getArguments().join());"));
        const QString scene = native + QStringLiteral("/scene.kav");
        const QStringList saved = kySaveScene(scene, QStringLiteral("Saved"));
        const struct
        {
            const QString& folder;
            const char* file;
            // A node of the scene's own before the double click.
            bool figure;
            QStringList log;
            // Whether the scene becomes the file's (opened as new) or holds the file's node besides
            // its own (merged); neither where the scene stays as it was.
            bool opened;
            bool merged;
            const char* importedFile;
            bool unknown;
            bool removeFirst;
        } cases[] = {
            {native, "scene.kav", false, {}, true, false, nullptr, false, false},
            {native, "scene.kav", true, {}, false, true, nullptr, false, false},
            {native, "run.ks", true,
             {"Executing KAV Script file: " + native + "/run.ks", "run ran with 0", "Script executed successfully."},
             false, false, nullptr, false, false},
            {native, "fails.ks", true, {"Executing KAV Script file: " + native + "/fails.ks", "Error in script execution!"},
             false, false, nullptr, false, false},
            {native, "gone.ks", true, {"Executing KAV Script file: " + native + "/gone.ks", "Failed to load script file!"},
             false, false, nullptr, false, true},
            {figures, "figure.cr2", true,
             {"Executing KAV Script file: " + figures + "/figure.ks", "figure.ks with " + figures + "/figure.cr2",
              "Script executed successfully."},
             false, false, nullptr, false, false},
            {figures, "binary.cr2", true,
             {"Executing KAV Script file: " + figures + "/binary.ksb", "binary.ksb with " + figures + "/binary.cr2",
              "Script executed successfully."},
             false, false, nullptr, false, false},
            {imports, "plain.obj", true, {}, false, false, "plain.obj", false, false},
            {figures, "lone.cr2", true, {}, false, false, nullptr, true, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (c.figure ? " with a figure" : ""));
            kyScene->clear();
            KyCountingNode* figure = nullptr;
            if (c.figure) {
                figure = new KyCountingNode;
                figure->setLabel(QStringLiteral("Figure"));
                kyScene->addNode(figure);
            }
            const QStringList before = kyNodeLabels();
            KyLibraryViewFile* item = kyItem(pane, c.folder, QString::fromLatin1(c.file));
            ASSERT_NE(item, nullptr);
            if (c.removeFirst)
                ASSERT_TRUE(QFile::remove(item->getFile()->getFullPath()));
            KyContentTestImporter::files().clear();
            KyMessageService::clearRequests();
            const qsizetype logStart = kyLogSize();
            if (figure)
                figure->updates = 0;
            kyDoubleClick(pane, item);

            const QStringList log = kyLogFrom(logStart);
            qsizetype at = 0;
            for (const QString& line : c.log) {
                at = KyAppTest::findLine(log, line, at);
                EXPECT_GE(at, 0) << line.toStdString() << "\n" << log.join(QLatin1Char('\n')).toStdString();
                at = qMax<qsizetype>(at, 0);
            }
            const QStringList after = kyNodeLabels();
            if (c.opened)
                EXPECT_EQ(after, saved);
            else
                EXPECT_EQ(after, c.merged ? before + QStringList{QStringLiteral("Saved")} : before);
            EXPECT_EQ(KyContentTestImporter::files(),
                      c.importedFile ? QStringList{imports + QLatin1Char('/') + QLatin1String(c.importedFile)} : QStringList{});
            if (c.unknown) {
                ASSERT_EQ(KyMessageService::requests().size(), 1);
                EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Unknown file format"));
                EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("No importer for the file format can be found."));
            } else {
                EXPECT_TRUE(KyMessageService::requests().isEmpty());
            }
            // The scene is brought up to date afterwards, whatever the file did.
            if (figure && after.contains(QStringLiteral("Figure")))
                EXPECT_GE(figure->updates, 1);
        }
    });
}

namespace {

// Chooses the entry of that text in the next popup menu to show; entries receives what it
// offered, separators as "-". An empty text closes the menu without a choice.
void kyChooseInMenu(const QString& text, QStringList* entries)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, text, entries]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (entries)
                *entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!action->isSeparator() && action->text() == text)
                chosen = action;
        }
        // Chosen as a user does, so the menu reports the choice itself.
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    timer->start();
}

// The file's item, right-clicked, with its menu's entries; choice is chosen in it.
QStringList kyFileMenu(KyLibraryPane* pane, QListWidgetItem* item, const QString& choice = QString())
{
    QStringList entries;
    kyChooseInMenu(choice, &entries);
    QMetaObject::invokeMethod(pane, "rightClickItem", Q_ARG(QListWidgetItem*, item), Q_ARG(QPoint, QPoint(100, 100)));
    return entries;
}

} // namespace

TEST(KyLibraryPane, OpenAsksToSaveAChangedSceneAndMergeAsksNothing)
{
    const QString root = kyLibrary(QStringLiteral("open"));
    kyRunPane(root, [&](KyLibraryPane* pane) {
        const QString scene = root + QStringLiteral("/scene.kav");
        const QStringList saved = kySaveScene(scene, QStringLiteral("Saved"));
        const struct
        {
            const char* choice;
            // The answer to the question to save: 1 No, 2 Cancel; -1 where none is wanted.
            int answer;
            bool asked;
            bool sceneKept;
            bool merged;
        } cases[] = {
            {"Open", 2, true, true, false},
            {"Open", 1, true, false, false},
            {"Merge", -1, false, true, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.choice) + " " + std::to_string(c.answer));
            kyScene->clear();
            auto* figure = new KyNode;
            figure->setLabel(QStringLiteral("Figure"));
            kyScene->addNode(figure);
            ASSERT_TRUE(kyScene->needsSave());
            const QStringList before = kyNodeLabels();
            KyLibraryViewFile* item = kyItem(pane, root, QStringLiteral("scene.kav"));
            ASSERT_NE(item, nullptr);
            KyMessageService::clearRequests();
            KyMessageService::clearAnswers();
            if (c.answer >= 0)
                KyMessageService::queueAnswer(c.answer);
            kyFileMenu(pane, item, QLatin1String(c.choice));
            KyMessageService::clearAnswers();
            const QList<KyMessageService::Request> asked = KyMessageService::requests();
            ASSERT_EQ(asked.size(), c.asked ? 1 : 0);
            if (c.asked)
                EXPECT_EQ(asked.first().text, QStringLiteral("Save changes before clearing the scene?"));
            const QStringList after = kyNodeLabels();
            if (c.merged)
                EXPECT_EQ(after, before + QStringList{QStringLiteral("Saved")});
            else if (c.sceneKept)
                EXPECT_EQ(after, before);
            else
                EXPECT_EQ(after, saved);
        }
    });
}

TEST(KyLibraryPane, TheFileMenuOffersWhatTheFilesKindAndTheViewAllow)
{
    const QString root = kyLibrary(QStringLiteral("menus"));
    kyWrite(root + QStringLiteral("/a.kav"), "x");
    kyWrite(root + QStringLiteral("/b.ks"), "x");
    const QString imports = kyLibrary(QStringLiteral("menusimport"));
    kyWrite(imports + QStringLiteral("/c.obj"), "x");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyContentTestImporter::registerOnce();
        kyApp->getContentMgr()->addImportDirectory(imports);
        const QStringList folderTail = {"-", "Cut", "Copy", "-", "Delete", "Rename", "-", "Browse to file location"};
        const struct
        {
            const QString& folder;
            const char* file;
            QStringList head;
        } cases[] = {
            {root, "a.kav", {"Open", "Merge"}},
            {root, "b.ks", {"Load"}},
            {imports, "c.obj", {"Import"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            QListWidgetItem* item = kyItem(pane, c.folder, QString::fromLatin1(c.file));
            ASSERT_NE(item, nullptr);
            QStringList entries = kyFileMenu(pane, item);
            // The custom-action extension may add its own entries at the end.
            entries = entries.mid(0, c.head.size() + folderTail.size());
            EXPECT_EQ(entries, c.head + folderTail);
        }
    });
}

TEST(KyLibraryPane, AThousandFilesShowWithoutAMessageAndMoreShowTheFirstThousand)
{
    const QString root = kyLibrary(QStringLiteral("many"));
    for (int i = 0; i < KyLibraryPane::maxShownFiles + 1; ++i)
        kyWrite(root + QStringLiteral("/more/f%1.ks").arg(i, 4, 10, QLatin1Char('0')), "");
    for (int i = 0; i < KyLibraryPane::maxShownFiles; ++i)
        kyWrite(root + QStringLiteral("/full/f%1.ks").arg(i, 4, 10, QLatin1Char('0')), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        const struct
        {
            const char* folder;
            bool told;
        } cases[] = {{"full", false}, {"more", true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.folder);
            KyMessageService::clearRequests();
            pane->setCurrentFolder(root + QLatin1Char('/') + QLatin1String(c.folder));
            QCoreApplication::processEvents();
            EXPECT_EQ(pane->getFileView()->count(), KyLibraryPane::maxShownFiles);
            ASSERT_EQ(KyMessageService::requests().size(), c.told ? 1 : 0);
            if (c.told) {
                const KyMessageService::Request r = KyMessageService::requests().first();
                EXPECT_EQ(r.caption, QStringLiteral("Error Loading Files"));
                EXPECT_EQ(r.text, QStringLiteral("The selected category contains more than 1000 files.\nOnly the first 1000 "
                                                 "have been displayed."));
                EXPECT_EQ(r.buttons, QStringList{QStringLiteral("Ok")});
            }
        }
        // A rebuild keeps the place the user scrolled to.
        QScrollBar* scroll = pane->getFileView()->verticalScrollBar();
        ASSERT_GT(scroll->maximum(), 10);
        scroll->setValue(scroll->maximum() / 2);
        const int place = scroll->value();
        KyMessageService::clearRequests();
        QMetaObject::invokeMethod(pane, "updateFileList");
        EXPECT_EQ(pane->getFileView()->count(), KyLibraryPane::maxShownFiles);
        EXPECT_EQ(scroll->value(), place);
    });
}

TEST(KyLibraryPane, AFolderViewWithoutAFolderKeepsItsListDirty)
{
    const QString root = kyLibrary(QStringLiteral("dirty"));
    kyWrite(root + QStringLiteral("/a/one.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        QMetaObject::invokeMethod(pane, "clearFolder");
        EXPECT_EQ(pane->getCurrentFolder(), nullptr);
        pane->refresh();
        EXPECT_EQ(pane->getFileView()->count(), 0);
        // The list is rebuilt when a folder comes, without being told again.
        pane->setCurrentFolder(root + QStringLiteral("/a"));
        QCoreApplication::processEvents();
        EXPECT_EQ(pane->getFileView()->count(), 1);
    });
}

TEST(KyLibraryPane, TheInfoTabsDescribeOneSelectedFile)
{
    const QString root = kyLibrary(QStringLiteral("info"));
    kyWrite(root + QStringLiteral("/plain.ks"), QByteArray(1536, ' '));
    kyWrite(root + QStringLiteral("/other.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        auto* info = pane->findChild<QTextEdit*>(QStringLiteral("InfoTab"));
        auto* author = pane->findChild<QTextEdit*>(QStringLiteral("AuthorTab"));
        auto* remove = pane->findChild<QWidget*>(QStringLiteral("RemoveFromLibraryBtn"));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(author, nullptr);
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(info->isReadOnly());
        QListWidgetItem* plain = kyItem(pane, root, QStringLiteral("plain.ks"));
        QListWidgetItem* other = kyItem(pane, root, QStringLiteral("other.ks"));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(other, nullptr);
        pane->getFileView()->setCurrentItem(plain);
        const QFileInfo file(root + QStringLiteral("/plain.ks"));
        const QString text = info->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Name:"))) << text.toStdString();
        EXPECT_TRUE(info->toHtml().contains(QStringLiteral("font-weight:700;\">plain.ks"))) << info->toHtml().toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Modified:")));
        EXPECT_TRUE(text.contains(file.lastModified().toString(QStringLiteral("dddd, MMMM d yyyy h:mm ap"))));
        EXPECT_TRUE(text.contains(QStringLiteral("Created:")));
        EXPECT_TRUE(text.contains(QStringLiteral("1 Kb"))) << text.toStdString();
        EXPECT_EQ(author->toPlainText(), QStringLiteral("No Author Information"));
        EXPECT_TRUE(remove->isEnabled());

        other->setSelected(true);
        pane->getFileView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        plain->setSelected(true);
        other->setSelected(true);
        EXPECT_EQ(info->toPlainText(), QString());
        EXPECT_EQ(author->toPlainText(), QString());
        pane->getFileView()->clearSelection();
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(info->toPlainText(), QString());
    });
}

TEST(KyLibraryPane, SizesAreShownInTheLargestUnitWithTheFirstDecimalCutOff)
{
    const struct
    {
        qint64 bytes;
        const char* shown;
    } cases[] = {{1536, "1 Kb"}, {1572864, "1.5 Mb"}, {4026531840LL, "3.7 Gb"}, {1023, "1023 bytes"}};
    for (const auto& c : cases)
        EXPECT_EQ(KyFileIconToolTip::sizeText(c.bytes), QLatin1String(c.shown)) << c.bytes;
}
