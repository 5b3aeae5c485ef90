// The drive search walking a generated tree of 100 000 folders in a temporary folder, its dialog
// shown and its events processed at every folder, against GNU find listing the same folders
// (find ROOT -type d), the file system's own cost. Target: within 3 times find. Both are timed by
// the clock, since find's work is another process's.
#include "kybenchpeers.h"

#include "interface/kydrivesearchdialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

struct KyBenchTree
{
    QTemporaryDir folder;
    int folders = 1;
    int finds = 0;

    KyBenchTree()
    {
        const int top = kyBenchSize(10, 2);
        const int mid = kyBenchSize(100, 10);
        const int leaf = kyBenchSize(100, 10);
        QDir root(folder.path());
        for (int t = 0; t < top; ++t) {
            const QString a = QStringLiteral("t%1").arg(t);
            // Each top folder holds one content folder in the Poser layout.
            root.mkpath(a + QStringLiteral("/Runtime/Libraries"));
            folders += 3;
            ++finds;
            for (int m = 0; m < mid; ++m) {
                const QString b = a + QStringLiteral("/m%1").arg(m);
                root.mkdir(b);
                ++folders;
                for (int l = 0; l < leaf; ++l) {
                    root.mkdir(b + QStringLiteral("/l%1").arg(l));
                    ++folders;
                }
            }
        }
    }
};

KyBenchTree& kyBenchTree()
{
    static KyBenchTree tree;
    return tree;
}

QPushButton* kyBenchButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void BM_DriveSearchWalk(benchmark::State& state)
{
    KyBenchTree& tree = kyBenchTree();
    KyDriveSearchDialog::setTestRoots({tree.folder.path()});
    for (auto _ : state) {
        KyDriveSearchDialog dialog(nullptr);
        dialog.show();
        kyBenchButton(&dialog, QStringLiteral("Do &Search"))->click();
        if (dialog.getFoundPaths().size() != tree.finds)
            state.SkipWithError("the walk missed a content folder");
    }
    KyDriveSearchDialog::setTestRoots({});
    state.SetItemsProcessed(state.iterations() * tree.folders);
}

void BM_FindFolders(benchmark::State& state)
{
    KyBenchTree& tree = kyBenchTree();
    // Its list goes to a file, so that reading a pipe is not counted against it.
    const QString listing = tree.folder.path() + QStringLiteral(".find");
    for (auto _ : state) {
        QProcess find;
        find.setStandardOutputFile(listing);
        find.start(QStringLiteral("find"), {tree.folder.path(), QStringLiteral("-type"), QStringLiteral("d")});
        if (!find.waitForFinished(120000) || find.exitCode() != 0)
            state.SkipWithError("find failed");
        state.PauseTiming();
        QFile file(listing);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().count('\n') != tree.folders)
            state.SkipWithError("find listed another number of folders");
        state.ResumeTiming();
    }
    QFile::remove(listing);
    state.SetItemsProcessed(state.iterations() * tree.folders);
}

BENCHMARK(BM_DriveSearchWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kyBenchRunWithPeers(argc, argv, {{"BM_DriveSearchWalk", "BM_FindFolders"}});
}
