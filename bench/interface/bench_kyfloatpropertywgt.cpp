// One drag step of the float property editor: a new slider value applied to every property the
// editor shows and the editor refreshed from them, for 1, 50, 200 and 500 properties, against the
// floor of a plain loop that hands the same value to the same properties with
// setValue(adjustValue(v)). Both run inside an open edit, as a drag does.
// Targets: within 3 times of the floor for 500 properties, and under 16 ms a step (one frame)
// for 200 on two cores.
#include "properties/kybenchcore.h"

#include "base/kyundostackhold.h"
#include "interface/kyfloatpropertyslider.h"
#include "interface/kyfloatpropertywgt.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<KyFloatProperty>> kyBenchProperties(int count)
{
    std::vector<std::unique_ptr<KyFloatProperty>> props;
    for (int i = 0; i < count; ++i) {
        props.push_back(std::make_unique<KyFloatProperty>(QStringLiteral("Scale"), true, false, 1.0f));
        props.back()->setLabel(QStringLiteral("Scale"));
    }
    return props;
}

void BM_FloatEditorDragStep(benchmark::State& state)
{
    const auto props = kyBenchProperties(int(state.range(0)));
    KyFloatPropertyWgt editor;
    for (const auto& prop : props)
        editor.addProperty(prop.get());
    editor.resize(320, 60);
    editor.show();
    QCoreApplication::sendPostedEvents();
    KyFloatPropertySlider* slider = editor.getSlider();
    QMetaObject::invokeMethod(slider, "editStart");
    float value = 1.0f;
    for (auto _ : state) {
        value += 0.001f;
        slider->setValue(value);
    }
    QMetaObject::invokeMethod(slider, "editCancelled");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainSetValueLoop(benchmark::State& state)
{
    const auto props = kyBenchProperties(int(state.range(0)));
    KyUndoStackHold hold;
    for (const auto& prop : props)
        prop->beginEdit();
    float value = 1.0f;
    for (auto _ : state) {
        value += 0.001f;
        for (const auto& prop : props)
            prop->setValue(float(prop->adjustValue(value)));
    }
    for (const auto& prop : props)
        prop->cancelEdit();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FloatEditorDragStep)->Arg(1)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSetValueLoop)->Arg(1)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_FloatEditorDragStep", "BM_PlainSetValueLoop"}});
}
