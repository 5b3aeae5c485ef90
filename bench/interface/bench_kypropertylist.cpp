// Rebuilding a property list: clear() and addPropertyTree() for 100 and 500 properties of one
// editor class in 20 groups, against a naive rebuild that deletes the list with its editors and
// makes them all again, and against the floor of hiding and showing as many bare widgets.
// Targets: the pooled rebuild of 500 in under 100 ms on two cores, at least 3 times faster than
// the naive one and within 3 times of the floor. BM_EditorsHideShow hides and shows the same
// editors in their list, the layout held still and laid out once: a rebuild must do that much
// (the list's rules hide every editor on clear() and show it again when it is handed out), and an
// editor is a panel with a label and a control, so this part alone costs a multiple of the bare
// widgets.
#include "properties/kybenchcore.h"

#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "elements/kyelement.h"
#include "interface/kybasicpropertywgt.h"
#include "interface/kypropertylistview.h"
#include "interface/kypropertywgt.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <memory>
#include <vector>

namespace {

// An editor as the real ones are: a label row and one control below it.
class KyBenchEditor : public KyBasicPropertyWgt
{
    Q_OBJECT
public:
    KyBenchEditor() { addWidget(new QLabel(QStringLiteral("0.000"), this)); }
    bool doOptionsDialog() override { return false; }
};

const KyTClassFactory<KyBenchEditor> kyBenchEditorFactory(
    KyGUID(0x6b794245, 0x0042, 0x0002, 0x8a, 0x11, 0x42, 0x77, 0x20, 0x00, 0x00, 0x01));

class KyBenchProperty : public KyFloatProperty
{
public:
    explicit KyBenchProperty(const QString& label)
        : KyFloatProperty(label, true, false, 0.0f)
    {
    }
    QString getWidgetClass() const override { return QStringLiteral("KyBenchEditor"); }
};

class KyBenchItem : public KyElement
{
    Q_OBJECT
public:
    explicit KyBenchItem(int count)
        : KyElement(QStringLiteral("Bench"))
    {
        for (int i = 0; i < count; ++i) {
            auto* prop = new KyBenchProperty(QStringLiteral("Value %1").arg(i));
            addPropertyToList(prop);
            prop->setPath(QStringLiteral("Group %1/Part").arg(i % 20));
        }
    }
};

// A shown window that the lists and widgets live in, kept for the whole run.
QWidget& kyBenchWindow()
{
    static QWidget* window = []() {
        auto* w = new QWidget;
        w->resize(320, 600);
        w->show();
        return w;
    }();
    return *window;
}

KyPropertyListView* kyBenchList()
{
    auto* view = new KyPropertyListView(&kyBenchWindow());
    view->resize(320, 600);
    view->show();
    return view;
}

void BM_PooledRebuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    KyBenchItem item(count);
    std::unique_ptr<KyPropertyListView> view(kyBenchList());
    view->addPropertyTree(item.getPropertyGroups(), false);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        view->clear();
        view->addPropertyTree(item.getPropertyGroups(), false);
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_NaiveRebuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    KyBenchItem item(count);
    std::unique_ptr<KyPropertyListView> view(kyBenchList());
    for (auto _ : state) {
        view.reset(kyBenchList());
        view->addPropertyTree(item.getPropertyGroups(), false);
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_BareWidgets(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (int i = 0; i < count; ++i) {
        widgets.push_back(std::make_unique<QWidget>(&kyBenchWindow()));
        widgets.back()->show();
    }
    for (auto _ : state) {
        for (auto& widget : widgets)
            widget->hide();
        for (auto& widget : widgets)
            widget->show();
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_EditorsHideShow(benchmark::State& state)
{
    const int count = int(state.range(0));
    KyBenchItem item(count);
    std::unique_ptr<KyPropertyListView> view(kyBenchList());
    view->addPropertyTree(item.getPropertyGroups(), false);
    QCoreApplication::sendPostedEvents();
    const QList<KyPropertyWgt*> editors = view->widget()->findChildren<KyPropertyWgt*>();
    QLayout* layout = view->widget()->layout();
    for (auto _ : state) {
        // As the rebuild does: the list's layout held still, then laid out once.
        layout->setEnabled(false);
        for (KyPropertyWgt* editor : editors)
            editor->hide();
        for (KyPropertyWgt* editor : editors)
            editor->show();
        layout->setEnabled(true);
        layout->invalidate();
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_PooledRebuild)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveRebuild)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWidgets)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorsHideShow)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_PooledRebuild", "BM_NaiveRebuild"},
                             {"BM_PooledRebuild", "BM_BareWidgets"},
                             {"BM_PooledRebuild", "BM_EditorsHideShow"},
                             {"BM_EditorsHideShow", "BM_BareWidgets"}},
                            []() { delete &kyBenchWindow(); });
}

#include "bench_kypropertylist.moc"
