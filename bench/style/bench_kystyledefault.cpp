// Loading the shipped Default definition into a style (unpacking, PNG decoding, colour
// expressions, pixel operations and compositing), against decoding the same PNG layers alone, the
// floor that no load can go below. Start-up and every change of an interface colour pay the load.
// Painting a menu bar, a toolbar and a scroll bar in the Default style into an offscreen image,
// against the base "Fusion" style painting the same widgets (target: at most 3 times its time).
#include "kybenchpeers.h"
#include "kybenchstylecore.h"

#include "base/kyapp.h"
#include "fileio/kyblockfile.h"
#include "style/kystyle.h"
#include "style/kystyledefinition.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QToolBar>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include "kytreepaths.h"

namespace {

class KyBenchDefaultStyle : public KyStyle
{
public:
    KyBenchDefaultStyle() : KyStyle(nullptr) {}
    using KyStyle::loadStyleDefinition;
};

QString kyBenchDefaultPath()
{
    return QString::fromUtf8(KY_BENCH_DEFAULT_STYLE);
}

// The PNG data of every layer of the file, unpacked once.
QList<QByteArray>& kyBenchLayers()
{
    static QList<QByteArray> layers;
    return layers;
}

void kyBenchCollectLayers(KyBlockFile& file)
{
    while (const unsigned long id = file.readBlockHeader()) {
        unsigned short index = 0;
        unsigned char count = 0;
        QByteArray packed;
        if (id == KyStyleDefinition::PixmapBlock) {
            file.readUShort(index);
            file.readUChar(count);
            kyBenchCollectLayers(file);
        } else if (id == KyStyleDefinition::LayerBlock) {
            file.readByteArray(packed);
            kyBenchLayers().append(qUncompress(packed));
        }
        file.skipBlock();
    }
}

void BM_LoadDefaultStyle(benchmark::State& state)
{
    const QString path = kyBenchDefaultPath();
    for (auto _ : state) {
        KyBenchDefaultStyle style;
        const unsigned int result = KyStyleDefinition(path).loadFromFile(&style);
        if (result != 0)
            state.SkipWithError("the Default definition did not load");
        benchmark::DoNotOptimize(result);
    }
}

void BM_DecodeDefaultLayers(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QByteArray& png : std::as_const(kyBenchLayers())) {
            QImage image;
            if (!image.loadFromData(png, "PNG"))
                state.SkipWithError("a layer is no PNG");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

// The main window's menu bar, a toolbar and a scroll bar, painted whole by a style.
void kyBenchPaintWidgets(benchmark::State& state, QStyle* style)
{
    QMenuBar menus;
    for (const char* title : {"&File", "&Edit", "&Scene", "&Figure", "&Animation", "&Window", "&Help"})
        menus.addMenu(QString::fromLatin1(title));
    QToolBar tools;
    for (const char* text : {"Open", "Save", "Undo", "Redo", "Pick", "Move", "Rotate", "Scale"})
        tools.addAction(QString::fromLatin1(text));
    QScrollBar scroll(Qt::Vertical);
    scroll.setRange(0, 1000);
    scroll.setPageStep(100);
    scroll.setValue(300);
    for (QWidget* widget : {static_cast<QWidget*>(&menus), static_cast<QWidget*>(&tools), static_cast<QWidget*>(&scroll)})
        widget->setStyle(style);
    menus.resize(640, 24);
    tools.resize(640, 34);
    scroll.resize(16, 400);
    QImage image(640, 460, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        menus.render(&painter, QPoint(0, 0));
        tools.render(&painter, QPoint(0, 24));
        scroll.render(&painter, QPoint(0, 58));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    for (QWidget* widget : {static_cast<QWidget*>(&menus), static_cast<QWidget*>(&tools), static_cast<QWidget*>(&scroll)})
        widget->setStyle(nullptr);
}

void BM_PaintDefaultStyle(benchmark::State& state)
{
    // The style folder of the benchmark's own home gets the build's Default.
    const QString folder = QString::fromLocal8Bit(std::getenv("KAVSTUDIO")) + QStringLiteral("/resources/style");
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/Default.style"));
    QFile::copy(kyBenchDefaultPath(), folder + QStringLiteral("/Default.style"));
    KyBenchDefaultStyle style;
    if (style.loadStyleDefinition(QStringLiteral("Default")) != 0) {
        state.SkipWithError("the Default definition did not load");
        return;
    }
    kyBenchPaintWidgets(state, &style);
}

void BM_PaintFusionStyle(benchmark::State& state)
{
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!style) {
        state.SkipWithError("no Fusion style");
        return;
    }
    kyBenchPaintWidgets(state, style.get());
}

} // namespace

BENCHMARK(BM_PaintFusionStyle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintDefaultStyle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeDefaultLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDefaultStyle)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const KyBenchStyleCore core(argv[0]);
    if (!core.app())
        return 1;
    KyBlockFile file(kyBenchDefaultPath());
    unsigned long version = 0;
    if (!file.open(0) || file.readBlockHeader() != KyStyleDefinition::FileId || !file.readULong(version)) {
        std::fprintf(stderr, "bench_styledefault: no compiled Default definition in the build's home\n");
        return 1;
    }
    kyBenchCollectLayers(file);
    file.close();
    if (kyBenchLayers().isEmpty()) {
        std::fprintf(stderr, "bench_styledefault: the Default definition has no layers\n");
        return 1;
    }
    return kyBenchRunWithPeers(argc, argv, {{"BM_LoadDefaultStyle", "BM_DecodeDefaultLayers"}, {"BM_PaintDefaultStyle", "BM_PaintFusionStyle"}});
}
