// The browsing views at volume.
// - One full paint, through QWidget::render into a QImage, of a file icon view holding 1000
//   library file entries (91 x 91 thumbnails, labels, grid width 100), against a plain icon-mode
//   QListWidget holding the same 1000 icons and texts at the same size and grid
//   (BM_PlainIconViewPaint); at most 2x.
// - Opening a folder tree root of 2000 sub-folders, each of which reads its own sub-folders so
//   that it shows whether it opens, against a QTreeWidget filled with the same 2000 labels and
//   icons after the same directory listings (BM_PlainTreeLoad); at most 2x.
// The last lines of the output are each benchmark's ratio to its peer.
#include "base/kytsharedpointer.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kyfileiconview.h"
#include "content/kyfolderlistviewitem.h"
#include "content/kylibraryviewfile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

#include "kybenchpeers.h"
#include "kybenchscenefiles.h"

#include <benchmark/benchmark.h>

namespace {

const int kyBenchFiles = kyBenchSize(1000, 50);
const int kyBenchFolders = kyBenchSize(2000, 50);
constexpr int kyBenchSide = kyBenchThumbSide;

QTemporaryDir& kyBenchHome()
{
    static QTemporaryDir dir;
    return dir;
}

QString kyBenchFileFolder() { return kyBenchHome().path() + QStringLiteral("/files"); }
QString kyBenchTreeRoot() { return kyBenchHome().path() + QStringLiteral("/tree"); }

void kyBenchMake()
{
    kyBenchMakeSceneFiles(kyBenchFileFolder(), kyBenchFiles);
    for (int i = 0; i < kyBenchFolders; ++i)
        QDir().mkpath(kyBenchTreeRoot() + QStringLiteral("/folder%1").arg(i, 4, 10, QLatin1Char('0')));
}

// Full paints of the view, after one that lays it out.
void kyBenchPaint(benchmark::State& state, QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchFiles);
}

void BM_FileViewPaint(benchmark::State& state)
{
    KyTSharedPointer<KyContentFolder> folder(new KyContentFolder(kyBenchFileFolder(), KyContentFolder::NATIVE_TYPE, nullptr));
    folder->loadFiles();
    KyFileIconView view(nullptr, "FileView");
    view.resize(1000, 14000);
    QListWidgetItem* previous = nullptr;
    for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
        previous = new KyLibraryViewFile(file, &view, previous, true);
    if (view.count() != kyBenchFiles)
        state.SkipWithError("the files were not listed");
    kyBenchPaint(state, view);
}
BENCHMARK(BM_FileViewPaint)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PlainIconViewPaint(benchmark::State& state)
{
    QListWidget view;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setMovement(QListView::Static);
    view.setIconSize(QSize(kyBenchSide, kyBenchSide));
    view.setGridSize(QSize(100, 130));
    view.setWordWrap(true);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(1000, 14000);
    const QStringList names = QDir(kyBenchFileFolder()).entryList({QStringLiteral("*.kav")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString base = kyBenchFileFolder() + QLatin1Char('/') + QFileInfo(name).completeBaseName();
        view.addItem(new QListWidgetItem(QIcon(QPixmap(base + QStringLiteral(".png"))), QFileInfo(name).completeBaseName()));
    }
    kyBenchPaint(state, view);
}
BENCHMARK(BM_PlainIconViewPaint)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FolderTreeLoad(benchmark::State& state)
{
    KyTSharedPointer<KyContentFolder> root(new KyContentFolder(kyBenchTreeRoot(), KyContentFolder::NATIVE_TYPE, nullptr));
    for (auto _ : state) {
        QTreeWidget tree;
        auto* item = new KyFolderListViewItem(&tree, root);
        item->setOpen(true);
        if (item->childCount() != kyBenchFolders)
            state.SkipWithError("the sub-folders were not listed");
        benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations() * kyBenchFolders);
}
BENCHMARK(BM_FolderTreeLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PlainTreeLoad(benchmark::State& state)
{
    const QIcon icon;
    for (auto _ : state) {
        QTreeWidget tree;
        auto* item = new QTreeWidgetItem(&tree, {QFileInfo(kyBenchTreeRoot()).fileName()});
        const QStringList names = QDir(kyBenchTreeRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                                    QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            const QString path = kyBenchTreeRoot() + QLatin1Char('/') + name;
            auto* child = new QTreeWidgetItem(item, {name});
            child->setIcon(0, icon);
            const QStringList below = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
            benchmark::DoNotOptimize(below);
        }
        item->setExpanded(true);
        benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations() * kyBenchFolders);
}
BENCHMARK(BM_PlainTreeLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kyBenchMake();
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_FileViewPaint/1000", "BM_PlainIconViewPaint/1000"},
                                {"BM_FolderTreeLoad/2000", "BM_PlainTreeLoad/2000"}});
}
