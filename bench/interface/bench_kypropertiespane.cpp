// The Parameters pane's refresh with twenty selected nodes' worth of properties (2,000 in 200
// groups, besides the nodes' own) and warm editor pools, against the property list rebuilding the
// same trees alone. Target: the refresh within 1.2 times the list's rebuild.
#include "properties/kybenchcore.h"

#include "kypropertiespane.h"

#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kybasicpropertywgt.h"
#include "interface/kypropertylistview.h"
#include "interface/kypropertywgt.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

#include <memory>

namespace {

constexpr int kyNodes = 20;
constexpr int kyPropsPerNode = 100;
constexpr int kyGroupsPerNode = 10;
// Four editor classes, so that no pool reaches its limit of one class.
constexpr int kyEditorClasses = 4;

// An editor as the real ones are: a label row and one control below it.
template <int N>
class KyPaneBenchEditor : public KyBasicPropertyWgt
{
public:
    KyPaneBenchEditor() { addWidget(new QLabel(QStringLiteral("0.000"), this)); }
    bool doOptionsDialog() override { return false; }
};

class KyPaneBenchEditor0 : public KyPaneBenchEditor<0>
{
    Q_OBJECT
};
class KyPaneBenchEditor1 : public KyPaneBenchEditor<1>
{
    Q_OBJECT
};
class KyPaneBenchEditor2 : public KyPaneBenchEditor<2>
{
    Q_OBJECT
};
class KyPaneBenchEditor3 : public KyPaneBenchEditor<3>
{
    Q_OBJECT
};

const KyTClassFactory<KyPaneBenchEditor0> kyPaneBenchEditor0(
    KyGUID(0x6b794245, 0x0042, 0x0024, 0x8a, 0x11, 0x42, 0x77, 0x20, 0x00, 0x00, 0x01));
const KyTClassFactory<KyPaneBenchEditor1> kyPaneBenchEditor1(
    KyGUID(0x6b794245, 0x0042, 0x0024, 0x8a, 0x11, 0x42, 0x77, 0x20, 0x00, 0x00, 0x02));
const KyTClassFactory<KyPaneBenchEditor2> kyPaneBenchEditor2(
    KyGUID(0x6b794245, 0x0042, 0x0024, 0x8a, 0x11, 0x42, 0x77, 0x20, 0x00, 0x00, 0x03));
const KyTClassFactory<KyPaneBenchEditor3> kyPaneBenchEditor3(
    KyGUID(0x6b794245, 0x0042, 0x0024, 0x8a, 0x11, 0x42, 0x77, 0x20, 0x00, 0x00, 0x04));

class KyPaneBenchProperty : public KyFloatProperty
{
public:
    KyPaneBenchProperty(const QString& name, int editor)
        : KyFloatProperty(name, true, false, 0.0f)
        , m_editor(QStringLiteral("KyPaneBenchEditor%1").arg(editor))
    {
        setLabel(name);
    }
    QString getWidgetClass() const override { return m_editor; }

private:
    QString m_editor;
};

// Twenty selected nodes in the scene, each with its properties in groups of its own.
struct KyPaneBenchScene
{
    QList<KyNode*> nodes;

    KyPaneBenchScene()
    {
        for (int n = 0; n < kyNodes; ++n) {
            auto* node = new KyNode;
            node->setLabel(QStringLiteral("Figure %1").arg(n));
            for (int i = 0; i < kyPropsPerNode; ++i) {
                auto* prop = new KyPaneBenchProperty(QStringLiteral("Bench %1").arg(i), i % kyEditorClasses);
                node->addProperty(prop);
                prop->setPath(QStringLiteral("/Figure %1/Group %2").arg(n).arg(i % kyGroupsPerNode));
            }
            kyScene->addNode(node);
            node->select(true);
            nodes << node;
        }
    }
    ~KyPaneBenchScene() { kyScene->clear(); }
};

// The list must hold the bench properties, or the figures measure an empty rebuild.
bool kyPaneBenchFilled(const KyPropertyListView& view)
{
    int held = 0;
    for (KyPropertyWgt* editor : view.widget()->findChildren<KyPropertyWgt*>())
        held += editor->getNumProperties();
    return held >= kyNodes * kyPropsPerNode;
}

void BM_PaneRefresh(benchmark::State& state)
{
    KyPaneBenchScene scene;
    KyPropertiesPane pane;
    pane.resize(320, 600);
    pane.show();
    pane.refresh();
    QCoreApplication::sendPostedEvents();
    if (!kyPaneBenchFilled(*pane.getListView()))
        state.SkipWithError("the pane's list lacks the properties");
    for (auto _ : state) {
        pane.refresh();
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * kyNodes * kyPropsPerNode);
}

void BM_ListRebuild(benchmark::State& state)
{
    KyPaneBenchScene scene;
    KyPropertyListView view;
    view.resize(320, 600);
    view.show();
    const auto rebuild = [&]() {
        view.clear();
        for (KyNode* node : std::as_const(scene.nodes))
            view.addPropertyTree(node->getPropertyGroups(), false);
        QCoreApplication::sendPostedEvents();
    };
    rebuild();
    if (!kyPaneBenchFilled(view))
        state.SkipWithError("the list lacks the properties");
    for (auto _ : state)
        rebuild();
    state.SetItemsProcessed(state.iterations() * kyNodes * kyPropsPerNode);
}

BENCHMARK(BM_PaneRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_PaneRefresh", "BM_ListRebuild"}});
}

#include "bench_kypropertiespane.moc"
