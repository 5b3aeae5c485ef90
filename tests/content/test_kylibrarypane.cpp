// The library pane in a main window: the folder it is told to show, what a double click on a file
// does, and the file menu's Open and Merge.
#include "kyapptestcore.h"
#include "kycontenttestimporter.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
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
#include <QtWidgets/QListWidget>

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
