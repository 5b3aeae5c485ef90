// The style's hot paths against their peers, in a core without interface on the offscreen
// platform:
// - a nine-part button primitive of a definition drawn into 300 x 24 and 24 x 300 images, against
//   a naive nine-part draw that repeats the one-pixel middle pixel by pixel without the tile cache
//   (target: at least 10 times faster) and against the base style's button panel of the same size
//   (target: at most 3 times its time);
// - one colour expression, "Button.light(120)", against the colour operation it names (target: at
//   most 2 microseconds);
// - reading a compiled definition of every block kind but pixmap layers into a style, against the
//   block file walking the same blocks without acting on them (target: at most 3 times the walk).
#include "kybenchpeers.h"
#include "kybenchstylecore.h"

#include "base/kyapp.h"
#include "fileio/kyblockfile.h"
#include "style/kystyle.h"
#include "style/kystylecolorevaluator.h"
#include "style/kystyledefinition.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include "kytreepaths.h"

namespace {

QString& kyBenchStyleFolder()
{
    static QString folder;
    return folder;
}

// A compiled file from a JSON description, written by the python writer; false when it failed.
bool kyBenchWriteStyle(const QString& name, const QByteArray& description)
{
    const QString path = kyBenchStyleFolder() + QLatin1Char('/') + name + QStringLiteral(".style");
    QFile json(path + QStringLiteral(".json"));
    if (!json.open(QIODevice::WriteOnly) || json.write(description) != description.size())
        return false;
    json.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString::fromUtf8(KY_BENCH_STYLE_WRITER), json.fileName(), path});
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

// A 9 x 9 button picture: a dark frame, a lighter inside.
const char* const kyButtonPng = R"({"w": 9, "h": 9, "alpha": true, "pixels": [)"
                                R"([40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],)"
                                R"([40,40,40,255],[200,200,200,255],[200,200,200,255],[200,200,200,255],[210,210,210,255],[200,200,200,255],[200,200,200,255],[200,200,200,255],[40,40,40,255],)"
                                R"([40,40,40,255],[190,190,190,255],[190,190,190,255],[190,190,190,255],[200,200,200,255],[190,190,190,255],[190,190,190,255],[190,190,190,255],[40,40,40,255],)"
                                R"([40,40,40,255],[180,180,180,255],[180,180,180,255],[180,180,180,255],[190,190,190,255],[180,180,180,255],[180,180,180,255],[180,180,180,255],[40,40,40,255],)"
                                R"([40,40,40,255],[170,170,170,255],[170,170,170,255],[170,170,170,255],[180,180,180,255],[170,170,170,255],[170,170,170,255],[170,170,170,255],[40,40,40,255],)"
                                R"([40,40,40,255],[160,160,160,255],[160,160,160,255],[160,160,160,255],[170,170,170,255],[160,160,160,255],[160,160,160,255],[160,160,160,255],[40,40,40,255],)"
                                R"([40,40,40,255],[150,150,150,255],[150,150,150,255],[150,150,150,255],[160,160,160,255],[150,150,150,255],[150,150,150,255],[150,150,150,255],[40,40,40,255],)"
                                R"([40,40,40,255],[140,140,140,255],[140,140,140,255],[140,140,140,255],[150,150,150,255],[140,140,140,255],[140,140,140,255],[140,140,140,255],[40,40,40,255],)"
                                R"([40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255],[40,40,40,255]]})";

// The definition of the button: its picture as the command button's nine-part pixmap.
QByteArray kyButtonDescription()
{
    return QByteArray(R"j({"blocks": [{"kind": "pixmap", "index": 0, "layers": [{"png": )j") + kyButtonPng
           + R"j(}]}, {"kind": "primitive", "id": 1, "lists": [{"flags": 0, "ops": [{"type": "extended", "index": 0}]}]}]})j";
}

// One block of every kind but pixmap layers, as the reader's tests write it.
const QByteArray kyEveryBlock = R"j({"blocks": [
    {"kind": "preview", "png": {"w": 5, "h": 3, "alpha": false, "fill": [1, 2, 3, 255]}},
    {"kind": "user", "name": "BarGreen", "description": "Bar green", "default": "RGB(10, 200, 30)"},
    {"kind": "style", "name": "Accent", "expr": "RGB(40, 50, 60)"},
    {"kind": "palette", "role": "Background", "expr": "BarGreen"},
    {"kind": "pixmap", "index": 0, "layers": []},
    {"kind": "stylepixmap", "id": 12, "entries": [[0, 0]]},
    {"kind": "icon", "action": "KyTestAction", "entries": [[0, 0]]},
    {"kind": "textstyle", "id": 12, "entries": [
        {"flags": 1, "expr": "BarGreen", "family": "Sans", "point": 10, "weight": 75, "italic": true},
        {"flags": 0, "expr": "RGB(0, 0, 0)", "family": "Sans", "pixel": 12}]},
    {"kind": "metric", "id": 52, "value": 3},
    {"kind": "hint", "id": 45, "value": 0},
    {"kind": "primitive", "id": 1, "lists": [
        {"flags": 4, "ops": [
            {"type": "fill", "expr": "Accent.light(150)"},
            {"type": "border", "width": 1, "expr": "RGB(0, 0, 0)"},
            {"type": "hline", "width": 1, "expr": "RGB(9, 9, 9)", "position": 2, "margins": [1, 0, 1, 0]},
            {"type": "pixmap", "index": 0, "position": 5}]},
        {"flags": 0, "ops": [{"type": "fill", "expr": "BarGreen"}]}]}]})j";

// A style whose definition a benchmark loads, and one without for reading into.
class KyBenchStyle : public KyStyle
{
public:
    explicit KyBenchStyle(const QString& name) : KyStyle(name, nullptr) {}
    KyBenchStyle() : KyStyle(nullptr) {}
};

KyBenchStyle& kyBenchButtonStyle()
{
    static KyBenchStyle style(QStringLiteral("Button"));
    return style;
}

QPixmap& kyBenchButtonPixmap()
{
    static QPixmap pixmap;
    return pixmap;
}

QSize kyBenchSize(const benchmark::State& state)
{
    return QSize(int(state.range(0)), int(state.range(1)));
}

void BM_StyleNinePartButton(benchmark::State& state)
{
    const QSize size = kyBenchSize(state);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionButton option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    const KyStyle& style = kyBenchButtonStyle();
    for (auto _ : state) {
        style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The same nine parts without tiles: every pixel of the edges and the centre copied alone.
void BM_NaiveNinePartButton(benchmark::State& state)
{
    const QSize size = kyBenchSize(state);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QPixmap& source = kyBenchButtonPixmap();
    const int c = 4;
    const int w = size.width();
    const int h = size.height();
    for (auto _ : state) {
        painter.drawPixmap(0, 0, source, 0, 0, c, c);
        painter.drawPixmap(0, h - c, source, 0, 9 - c, c, c);
        painter.drawPixmap(w - c, 0, source, 9 - c, 0, c, c);
        painter.drawPixmap(w - c, h - c, source, 9 - c, 9 - c, c, c);
        for (int y = c; y < h - c; ++y)
            for (int x = 0; x < c; ++x) {
                painter.drawPixmap(x, y, source, x, c, 1, 1);
                painter.drawPixmap(w - c + x, y, source, 9 - c + x, c, 1, 1);
            }
        for (int x = c; x < w - c; ++x)
            for (int y = 0; y < c; ++y) {
                painter.drawPixmap(x, y, source, c, y, 1, 1);
                painter.drawPixmap(x, h - c + y, source, c, 9 - c + y, 1, 1);
            }
        for (int y = c; y < h - c; ++y)
            for (int x = c; x < w - c; ++x)
                painter.drawPixmap(x, y, source, c, c, 1, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_FusionButtonPanel(benchmark::State& state)
{
    const QSize size = kyBenchSize(state);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    static const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOptionButton option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.palette = fusion->standardPalette();
    for (auto _ : state) {
        fusion->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ColourExpression(benchmark::State& state)
{
    KyStyleColorEvaluator evaluator;
    evaluator.setRole(1, QColor(120, 60, 30));
    const QString expression = QStringLiteral("Button.light(120)");
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluator.evaluate(expression));
}

void BM_ColourLighter(benchmark::State& state)
{
    QColor button(120, 60, 30);
    benchmark::DoNotOptimize(button);
    for (auto _ : state)
        benchmark::DoNotOptimize(button.lighter(120));
}

QString kyBenchEveryBlockPath()
{
    return kyBenchStyleFolder() + QStringLiteral("/Every.style");
}

void BM_ReadDefinition(benchmark::State& state)
{
    KyBenchStyle style;
    const QString path = kyBenchEveryBlockPath();
    for (auto _ : state) {
        const unsigned int result = KyStyleDefinition(path).loadFromFile(&style);
        if (result != 0)
            state.SkipWithError("the definition did not load");
        benchmark::DoNotOptimize(result);
    }
}

// Every block, the nested ones too, entered and left; the fields before nested blocks are read
// past, nothing else.
void kyWalk(KyBlockFile& file, int depth)
{
    while (const unsigned long id = file.readBlockHeader()) {
        unsigned char byte = 0;
        unsigned short count = 0;
        unsigned long word = 0;
        int flags = 0;
        QByteArray packed;
        switch (id) {
        case KyStyleDefinition::PrimitiveBlock:
            file.readUChar(byte);
            file.readULong(word);
            kyWalk(file, depth + 1);
            break;
        case KyStyleDefinition::DrawListBlock:
            file.readInt(flags);
            file.readUShort(count);
            kyWalk(file, depth + 1);
            break;
        case KyStyleDefinition::PixmapBlock:
            file.readUShort(count);
            file.readUChar(byte);
            kyWalk(file, depth + 1);
            break;
        case KyStyleDefinition::LayerBlock:
            file.readByteArray(packed);
            file.readUChar(byte);
            kyWalk(file, depth + 1);
            break;
        default:
            break;
        }
        file.skipBlock();
    }
}

void BM_WalkDefinitionBlocks(benchmark::State& state)
{
    const QString path = kyBenchEveryBlockPath();
    for (auto _ : state) {
        KyBlockFile file(path);
        unsigned long version = 0;
        if (!file.open(0) || file.readBlockHeader() != KyStyleDefinition::FileId || !file.readULong(version))
            state.SkipWithError("the definition did not open");
        kyWalk(file, 0);
        file.skipBlock();
        file.close();
        benchmark::DoNotOptimize(version);
    }
}

} // namespace

BENCHMARK(BM_NaiveNinePartButton)->Args({300, 24})->Args({24, 300})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FusionButtonPanel)->Args({300, 24})->Args({24, 300})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StyleNinePartButton)->Args({300, 24})->Args({24, 300})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourLighter);
BENCHMARK(BM_ColourExpression);
BENCHMARK(BM_WalkDefinitionBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDefinition)->Unit(benchmark::kMicrosecond);

// The core runs in a home folder and settings location of its own, whose style folder holds the
// definitions the benchmarks read.
int main(int argc, char** argv)
{
    const KyBenchStyleCore core(argv[0]);
    if (!core.app())
        return 1;
    KyApp& app = *core.app();
    kyBenchStyleFolder() = app.getResourcesPath() + QStringLiteral("/style");
    QDir().mkpath(kyBenchStyleFolder());
    if (!kyBenchWriteStyle(QStringLiteral("Button"), kyButtonDescription())
        || !kyBenchWriteStyle(QStringLiteral("Every"), kyEveryBlock)) {
        std::fprintf(stderr, "bench_style: the python writer made no definitions\n");
        return 1;
    }
    if (kyBenchButtonStyle().getStyleDefinition() != QStringLiteral("Button")) {
        std::fprintf(stderr, "bench_style: the button definition did not load\n");
        return 1;
    }
    QImage picture(9, 9, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    kyBenchButtonPixmap() = QPixmap::fromImage(picture);
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_StyleNinePartButton", "BM_NaiveNinePartButton"},
                                {"BM_StyleNinePartButton", "BM_FusionButtonPanel"},
                                {"BM_ColourExpression", "BM_ColourLighter"},
                                {"BM_ReadDefinition", "BM_WalkDefinitionBlocks"}});
}
