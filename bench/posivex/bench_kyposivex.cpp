// The Posivex pane's two hot paths, each against its peer in the same run.
// BM_LoadTemplates: the shipped template set and every template it names, read through the store
// and the control-point picture (points and pictures), against BM_ParseTemplates, the same files
// parsed with QDomDocument::setContent alone. Wanted: at most 2x the peer.
// BM_PaintSelector: the picture with 60 assigned points painted into a pixmap, against
// BM_PaintPeer, the same picture and 60 point pictures drawn with QPainter::drawPixmap. Wanted: at
// most 2x the peer and under 2 ms, so that a drag repaints within a frame.
#include "kybenchcore.h"

#include "cboneselector.h"
#include "ctemplatesetlist.h"

#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>
#include <QtXml/QDomDocument>

#include <memory>

namespace {

constexpr int kyPoints = 60;

// The shipped files, copied once into the core's Posivex folder.
QStringList kyShippedFiles()
{
    static QStringList files;
    if (files.isEmpty()) {
        const QDir content(QStringLiteral(KY_POSIVEX_CONTENT));
        const QString folder = CTemplateSetList::getPosivexFolder();
        QDir().mkpath(folder);
        for (const QString& file : content.entryList(QDir::Files)) {
            QFile::remove(folder + file);
            QFile::copy(content.filePath(file), folder + file);
            files << file;
        }
    }
    return files;
}

void BM_LoadTemplates(benchmark::State& state)
{
    kyShippedFiles();
    int points = 0;
    for (auto _ : state) {
        CTemplateSetList sets;
        if (!sets.load()) {
            state.SkipWithError("the shipped set did not load");
            return;
        }
        points = 0;
        for (const CTemplateSetData& set : sets.getSets()) {
            for (const CTemplateData& tpl : set.templates) {
                CBoneSelector selector(nullptr, QString(), {}, tpl.file);
                points += int(selector.getBonePoints().size() + selector.getMorphPoints().size());
            }
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = points;
}

void BM_ParseTemplates(benchmark::State& state)
{
    kyShippedFiles();
    const QString folder = CTemplateSetList::getPosivexFolder();
    CTemplateSetList sets;
    sets.load();
    QStringList files = {QStringLiteral("Templates.ksx")};
    for (const CTemplateSetData& set : sets.getSets()) {
        for (const CTemplateData& tpl : set.templates)
            files << tpl.file;
    }
    for (auto _ : state) {
        for (const QString& name : std::as_const(files)) {
            QFile file(folder + name);
            file.open(QIODevice::ReadOnly);
            QDomDocument document;
            benchmark::DoNotOptimize(document.setContent(&file));
        }
    }
}

// A figure of 60 bones and a template with a point for each, over a 200 by 400 picture.
struct KySelectorFixture
{
    KySelectorFixture()
    {
        // The application's style as the program has it, with its plain point pictures.
        QApplication::setStyle(new KyStyle(QString(), nullptr));
        const QString folder = CTemplateSetList::getPosivexFolder();
        QDir().mkpath(folder);
        QImage picture(200, 400, QImage::Format_RGB32);
        picture.fill(QColor(220, 220, 214));
        picture.save(folder + QStringLiteral("bench.png"));
        QByteArray text = "<t><bg_file>bench.png</bg_file>";
        figure = new KySkeleton;
        kyScene->addNode(figure);
        KyNode* parent = figure;
        for (int i = 0; i < kyPoints; ++i) {
            const QByteArray name = "Bone" + QByteArray::number(i);
            text += "<bone_data><xpos>" + QByteArray::number(20 + (i % 6) * 30) + "</xpos><ypos>"
                    + QByteArray::number(20 + (i / 6) * 36) + "</ypos><bone_name>" + name + "</bone_name></bone_data>";
            auto* bone = new KyBone;
            bone->setLabel(QString::fromLatin1(name));
            parent->addNodeChild(bone);
            kyScene->addNode(bone);
            parent = bone;
        }
        text += "</t>";
        QFile file(folder + QStringLiteral("bench.ksx"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
        selector = std::make_unique<CBoneSelector>(nullptr, QString(), Qt::WindowFlags(), QStringLiteral("bench.ksx"));
        selector->setFigure(figure);
        target = QPixmap(selector->size());
    }
    KySkeleton* figure = nullptr;
    std::unique_ptr<CBoneSelector> selector;
    QPixmap target;
};

KySelectorFixture& kySelector()
{
    static KySelectorFixture fixture;
    return fixture;
}

void BM_PaintSelector(benchmark::State& state)
{
    KySelectorFixture& fixture = kySelector();
    int drawn = 0;
    for (const CSSelPointData& point : fixture.selector->getBonePoints())
        drawn += point.node ? 1 : 0;
    if (drawn != kyPoints) {
        state.SkipWithError("not every point found its bone");
        return;
    }
    for (auto _ : state) {
        // The picture covers the widget: no background to fill first.
        fixture.selector->render(&fixture.target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(fixture.target.cacheKey());
    }
}

void BM_PaintPeer(benchmark::State& state)
{
    KySelectorFixture& fixture = kySelector();
    const QPixmap background(CTemplateSetList::getPosivexFolder() + QStringLiteral("bench.png"));
    const QPixmap point = CBoneSelector::stylePixmap(KyStyle::PoseButtonPixmap, false);
    if (point.isNull()) {
        state.SkipWithError("the style has no point picture");
        return;
    }
    QPixmap target(background.size());
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawPixmap(0, 0, background);
        for (const CSSelPointData& p : fixture.selector->getBonePoints())
            painter.drawPixmap(fixture.selector->pointRect(p.x, p.y).topLeft(), point);
        painter.end();
        benchmark::DoNotOptimize(target.cacheKey());
    }
}

BENCHMARK(BM_LoadTemplates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseTemplates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintSelector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPeer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_LoadTemplates", "BM_ParseTemplates"}, {"BM_PaintSelector", "BM_PaintPeer"}},
                            [] {
                                kySelector().selector.reset();
                            });
}
