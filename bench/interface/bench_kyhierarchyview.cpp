// One rebuild of the scene hierarchy list for 50 figures of 120 bones each and 500 props, 6 500
// rows with every switch on, and again with figures off (their rows only as paths to the props on
// their hands), against the floor of filling a bare tree widget with as many labelled rows.
// Target: both within 2 times of the floor, so that deciding which nodes get rows stays linear in
// the tree.
#include "properties/kybenchcore.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyhierarchyview.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

constexpr int kyBenchFigures = 50;
constexpr int kyBenchBones = 120;
constexpr int kyBenchProps = 500;
constexpr int kyBenchRows = kyBenchFigures * (kyBenchBones + 1) + kyBenchProps;

// The figures, each a skeleton with a spine of 20 bones and five limbs of 20, and ten props on
// the last bone of each figure's first limb; made once for the run.
void kyBenchFillScene()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    for (int f = 0; f < kyBenchFigures; ++f) {
        auto* figure = new KySkeleton;
        figure->setLabel(QStringLiteral("Figure %1").arg(f));
        QList<KyBone*> bones;
        KyNode* hand = nullptr;
        for (int b = 0; b < kyBenchBones; ++b) {
            auto* bone = new KyBone;
            bone->setLabel(QStringLiteral("Bone %1 %2").arg(f).arg(b));
            bone->setParent(figure);
            // Bone 0 is the hip; every 20th bone starts a limb from it, the others follow on.
            KyNode* parent = b == 0 ? static_cast<KyNode*>(figure) : (b % 20 == 0 ? bones.at(0) : bones.at(b - 1));
            parent->addNodeChild(bone);
            bones.append(bone);
            if (b == 39)
                hand = bone;
        }
        kyScene->addNode(figure);
        for (KyBone* bone : std::as_const(bones))
            kyScene->addNode(bone);
        for (int p = 0; p < kyBenchProps / kyBenchFigures; ++p) {
            auto* prop = new KyNode;
            prop->setLabel(QStringLiteral("Prop %1 %2").arg(f).arg(p));
            kyScene->addNode(prop);
            hand->addNodeChild(prop);
        }
    }
}

void kyBenchRebuild(KyHierarchyView* view)
{
    QMetaObject::invokeMethod(view, "updateNode");
    view->refresh();
}

void BM_HierarchyRebuild(benchmark::State& state)
{
    kyBenchFillScene();
    std::unique_ptr<KyHierarchyView> view(new KyHierarchyView);
    view->resize(320, 600);
    view->showFigures(state.range(0) != 0);
    view->show();
    kyBenchRebuild(view.get());
    int rows = 0;
    for (QTreeWidgetItemIterator it(view.get()); *it; ++it)
        ++rows;
    for (auto _ : state)
        kyBenchRebuild(view.get());
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * kyBenchRows);
}

void BM_BareTreeWidget(benchmark::State& state)
{
    std::unique_ptr<QTreeWidget> tree(new QTreeWidget);
    tree->setColumnCount(3);
    tree->resize(320, 600);
    tree->show();
    QStringList labels;
    for (int i = 0; i < kyBenchRows; ++i)
        labels << QStringLiteral("Row %1").arg(i);
    for (auto _ : state) {
        tree->clear();
        for (const QString& label : std::as_const(labels))
            tree->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{label}));
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * kyBenchRows);
}

BENCHMARK(BM_HierarchyRebuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTreeWidget)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_HierarchyRebuild", "BM_BareTreeWidget/0"}});
}
