// The library pane's rebuild of its file list: a folder of 1000 scene files with thumbnails,
// listed again by refreshFileList, against a plain icon-mode QListWidget cleared and filled with
// the same 1000 icons and texts (BM_PlainIconViewFill); at most 2x.
// The last line of the output is the ratio to the peer.
#include "base/kytsharedpointer.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kylibrarypane.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include "kybenchpeers.h"
#include "kybenchscenefiles.h"

#include <benchmark/benchmark.h>

namespace {

const int kyBenchFiles = kyBenchSize(1000, 50);
QTemporaryDir& kyBenchHome()
{
    static QTemporaryDir dir;
    return dir;
}

QString kyBenchFolder() { return kyBenchHome().path() + QStringLiteral("/files"); }

void BM_LibraryPaneRefresh(benchmark::State& state)
{
    KyTSharedPointer<KyContentFolder> folder(new KyContentFolder(kyBenchFolder(), KyContentFolder::NATIVE_TYPE, nullptr));
    KyLibraryPane pane;
    pane.resize(400, 800);
    // The folder's files and thumbnails are read once, as when the user opens it.
    QMetaObject::invokeMethod(&pane, "activateFolder", Q_ARG(KyContentFolder*, folder.getPointer()));
    if (pane.getFileView()->count() != kyBenchFiles)
        state.SkipWithError("the files were not listed");
    for (auto _ : state) {
        QMetaObject::invokeMethod(&pane, "updateFileList");
        benchmark::DoNotOptimize(pane.getFileView()->count());
    }
    if (pane.getFileView()->count() != kyBenchFiles)
        state.SkipWithError("the files were not listed again");
    state.SetItemsProcessed(state.iterations() * kyBenchFiles);
}
BENCHMARK(BM_LibraryPaneRefresh)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PlainIconViewFill(benchmark::State& state)
{
    QListWidget view;
    view.setViewMode(QListView::IconMode);
    view.setGridSize(QSize(100, 130));
    view.resize(400, 800);
    QList<QIcon> icons;
    QStringList texts;
    const QStringList names = QDir(kyBenchFolder()).entryList({QStringLiteral("*.kav")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString base = kyBenchFolder() + QLatin1Char('/') + QFileInfo(name).completeBaseName();
        icons.append(QIcon(QPixmap(base + QStringLiteral(".png"))));
        texts.append(QFileInfo(name).completeBaseName());
    }
    for (auto _ : state) {
        view.clear();
        for (int i = 0; i < icons.size(); ++i)
            view.addItem(new QListWidgetItem(icons.at(i), texts.at(i)));
        benchmark::DoNotOptimize(view.count());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchFiles);
}
BENCHMARK(BM_PlainIconViewFill)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kyBenchMakeSceneFiles(kyBenchFolder(), kyBenchFiles);
    return kyBenchRunWithPeers(argc, argv, {{"BM_LibraryPaneRefresh/1000", "BM_PlainIconViewFill/1000"}});
}
