// Picking every material of a figure of 120 bones with 5 slots each (600 materials of 40
// properties, 24 000 properties) through the surfaces pane's list, until both pages are filled,
// against the floor of adding the same properties straight to a bare property list and Basic
// form. Target: the pane within 1.5 times of the floor, so that grouping the figure's materials,
// finding the picked ones and walking the list cost little beside the editors.
#include "properties/kybenchcore.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kybasicmaterialarea.h"
#include "interface/kymaterialarea.h"
#include "interface/kypopupmaterialview.h"
#include "interface/kypropertylistview.h"
#include "interface/kyshaderpane.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <memory>

namespace {

constexpr int kyBenchSlots = 5;
constexpr int kyBenchMaterialProps = 40;

int kyBenchBoneCount()
{
    return kyBenchSize(120, 12);
}

// The default material's channels, topped up with floats to 40 properties.
class KySurfacesBenchMaterial : public KyDefaultMaterial
{
public:
    KySurfacesBenchMaterial()
    {
        for (int i = getNumProperties(); i < kyBenchMaterialProps; ++i)
            addPropertyToList(new KyFloatProperty(QStringLiteral("Extra %1").arg(i), true, false, 0.5f));
    }
};

QList<KyMaterial*>& kyBenchMaterials()
{
    static QList<KyMaterial*> materials;
    return materials;
}

// The figure, made once for the run: every bone holds five materials, the k-th of each bone
// labelled alike, so the list groups them by label.
KySkeleton* kyBenchFigure()
{
    static KySkeleton* figure = nullptr;
    if (figure)
        return figure;
    figure = new KySkeleton;
    figure->setLabel(QStringLiteral("Figure"));
    QList<KyBone*> bones;
    for (int b = 0; b < kyBenchBoneCount(); ++b) {
        auto* bone = new KyBone;
        bone->setLabel(QStringLiteral("Bone %1").arg(b));
        bone->setParent(figure);
        (b == 0 ? static_cast<KyNode*>(figure) : bones.at(b - 1))->addNodeChild(bone);
        auto* object = new KyObject;
        bone->setObject(object);
        auto* shape = new KyPolyShape;
        for (int k = 0; k < kyBenchSlots; ++k) {
            auto* material = new KySurfacesBenchMaterial;
            material->setName(QStringLiteral("mat_%1_%2").arg(b).arg(k).toUtf8().constData());
            material->setLabel(QStringLiteral("Material %1").arg(k));
            shape->addMaterial(material);
            kyBenchMaterials().append(material);
        }
        object->addShape(shape);
        bones.append(bone);
    }
    kyScene->addNode(figure);
    for (KyBone* bone : std::as_const(bones))
        kyScene->addNode(bone);
    return figure;
}

void kyBenchDeselectAll(KyShaderPane& pane)
{
    for (KyMaterial* material : std::as_const(kyBenchMaterials()))
        material->select(false);
    pane.refresh();
    QCoreApplication::sendPostedEvents();
}

void BM_SurfacesPickAll(benchmark::State& state)
{
    kyBenchFigure();
    KyShaderPane pane;
    pane.resize(320, 700);
    pane.showSurfaceList(true);
    pane.show();
    pane.refresh();
    KyPopupMaterialView* list = pane.getSurfaceList();
    // One untimed round fills the editor pools, which the bare pages below then share.
    list->selectAll();
    pane.refresh();
    for (auto _ : state) {
        state.PauseTiming();
        kyBenchDeselectAll(pane);
        state.ResumeTiming();
        list->selectAll();
        pane.refresh();
        QCoreApplication::sendPostedEvents();
    }
    int picked = 0;
    for (KyMaterial* material : std::as_const(kyBenchMaterials()))
        picked += material->isSelected() ? 1 : 0;
    if (picked != kyBenchMaterials().size())
        state.SkipWithError("not every material was picked");
    state.counters["materials"] = picked;
    state.counters["properties"] = picked * kyBenchMaterialProps;
}

void BM_BareAreas(benchmark::State& state)
{
    kyBenchFigure();
    // Shown as the pane's tabs show them: the Basic page in view, the Advanced page behind it.
    QWidget host;
    host.resize(320, 700);
    auto* basic = new KyBasicMaterialArea(&host, "MaterialBasic");
    auto* advanced = new KyPropertyListView(&host, "MaterialAdvanced");
    basic->setGeometry(4, 150, 312, 500);
    advanced->setGeometry(4, 150, 312, 500);
    host.show();
    advanced->hide();
    const auto fill = [&]() {
        advanced->clear();
        basic->clear();
        for (KyMaterial* material : std::as_const(kyBenchMaterials())) {
            for (int i = 0; i < material->getNumProperties(); ++i) {
                KyProperty* prop = material->getProperty(i);
                if (prop->isHidden())
                    continue;
                basic->addProperty(prop);
                advanced->addProperty(prop);
            }
        }
        QCoreApplication::sendPostedEvents();
    };
    // Untimed, as for the pane.
    fill();
    for (auto _ : state)
        fill();
    state.counters["materials"] = kyBenchMaterials().size();
}

BENCHMARK(BM_SurfacesPickAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAreas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_SurfacesPickAll", "BM_BareAreas"}});
}
