// One frame of the falloff editor's view of a 100-point spline, against a bare OpenGL widget that
// draws the same line strip and point rectangles with the same calls; and the preset of a deformer
// whose 20 properties hold many keys each, against snprintf of the same times and values into one
// buffer, at two key counts so that the growth shows.
#include "kybenchapp.h"
#include "kybenchglframes.h"
#include "kybenchpeers.h"

#include "kysplineview.h"
#include "kywarpfieldfilter.h"

#include "base/kynaturalspline.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QWindow>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures two pairs: a spline widget's frame against a plain OpenGL widget, and the building of a
// deformer's preset script against bare number formatting. main builds one set of widgets and one
// spline, samples the spline into the peer's flat arrays, shows both widgets and publishes the set
// through a file-wide pointer that the frame benchmarks read. The preset benchmarks need no
// widgets; they rebuild the global scene on each call. The spline must be filled before it is
// sampled, and the pointer set before the run starts.
constexpr int kyWidth = 400;
constexpr int kyHeight = 300;
constexpr int kyPoints = 100;
constexpr int kyProperties = 20;

// The view's frame drawn on request.
class KySplineBenchView : public KySplineView
{
public:
    using KySplineView::paintGL;
};

// The strip and the rectangles the view draws, computed once, drawn with the same calls.
class KySplineBarePeer : public QOpenGLWidget
{
public:
    // Both arrays are flat, x and y alternating: sample i sits at 2i and 2i + 1.
    std::vector<float> strip;
    std::vector<float> points;

    void paintGL() override
    {
        QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
        if (!gl)
            return;
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        // The vertical range reaches 0.01 past 0 and 1, so a curve at either limit still lies
        // inside the viewport.
        gl->glOrtho(0.0, 1.0, -0.01, 1.01, -1.0, 1.0);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        gl->glColor4f(0.0F, 0.0F, 1.0F, 1.0F);
        gl->glBegin(GL_LINE_STRIP);
        // Testing i + 1 against the size keeps an empty array out of the loop; size() - 1 would
        // wrap to a huge unsigned number.
        for (size_t i = 0; i + 1 < strip.size(); i += 2)
            gl->glVertex2f(strip[i], strip[i + 1]);
        gl->glEnd();
        // Corrects for the aspect ratio: 0.01 * 400 / 300 = 0.0133, so a rectangle is 8 pixels
        // wide and about 7.8 high (0.0267 / 1.02 * 300).
        const float halfHeight = 0.01F * float(kyWidth) / float(kyHeight);
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            gl->glRectf(points[i] - 0.01F, points[i + 1] - halfHeight, points[i] + 0.01F, points[i + 1] + halfHeight);
    }
};

struct KySplineBenchViews
{
    QWidget host;
    QWidget peerHost;
    KySplineBenchView view;
    KySplineBarePeer peer;
    KyNaturalSpline spline;
};

// Benchmark functions receive only their state, so the widgets reach them through this pointer. It
// owns nothing and is valid only while main runs the benchmarks.
KySplineBenchViews* kySplineViews = nullptr;

void BM_SplineViewFrame(benchmark::State& state)
{
    kyBenchFrames(state, &kySplineViews->view);
}

void BM_SplineViewFramePeer(benchmark::State& state)
{
    kyBenchFrames(state, &kySplineViews->peer);
}

// The collection step, which the save framework runs before the write.
class KyCollectingFilter : public KyWarpFieldFilter
{
public:
    using KyWarpFieldFilter::getPreIOErrorString;
};

// A deformer on one prop, selected, with keys on the first 20 float properties of its parts.
KyWarpField* kyKeyedField(int keys)
{
    // The benchmark library may call a benchmark function several times, so each call starts from
    // an empty scene instead of adding another deformer.
    kyScene->clear();
    auto* prop = new KyNode;
    prop->setName("Prop");
    prop->setObject(new KyObject);
    kyScene->addNode(prop);
    auto* field = new KyWarpField;
    field->setName("Bench");
    kyScene->addNode(field);
    field->applyToNode(prop);
    int keyed = 0;
    // The count runs on across the three parts, so the base and the zone supply only what is still
    // short of 20.
    for (KyElement* element : {static_cast<KyElement*>(field), static_cast<KyElement*>(field->getBase()),
                               static_cast<KyElement*>(field->getZone())}) {
        for (int i = 0; i < element->getNumProperties() && keyed < kyProperties; ++i) {
            auto* property = qobject_cast<KyFloatProperty*>(element->getProperty(i));
            if (!property || !property->canAnimate())
                continue;
            for (int k = 0; k < keys; ++k)
                property->setValue(k * 160, float(k) * 0.001F + 0.5F);
            ++keyed;
        }
    }
    kyScene->selectAllNodes(false);
    field->select(true);
    return field;
}

void BM_PresetWrite(benchmark::State& state)
{
    const int keys = int(state.range(0));
    // Setting the keys stays outside the timed loop; only collection and script building are
    // measured.
    kyKeyedField(keys);
    KyCollectingFilter filter;
    size_t length = 0;
    for (auto _ : state) {
        // The collection runs as a save runs it, then the script is built.
        filter.getPreIOErrorString();
        const QString text = filter.buildScript();
        length = size_t(text.size());
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * keys * kyProperties);
}

void BM_PresetWritePeer(benchmark::State& state)
{
    const int keys = int(state.range(0));
    // 32 bytes an entry is ample: the longest at 10000 keys, "1599840, 10.499", takes 15. snprintf
    // returns the length without the terminator, so each entry overwrites the zero of the one
    // before.
    std::vector<char> buffer(size_t(keys) * kyProperties * 32 + 1);
    for (auto _ : state) {
        char* out = buffer.data();
        for (int p = 0; p < kyProperties; ++p) {
            for (int k = 0; k < keys; ++k)
                out += std::snprintf(out, 32, "%d, %g", k * 160, double(float(k) * 0.001F + 0.5F));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * keys * kyProperties);
}

// These must stay above the registrations below: objects of one source file are initialised in
// order of definition, and Arg() reads the values at start-up.
const int kySmallKeys = kyBenchSize(1000, 10);
const int kyLargeKeys = kyBenchSize(10000, 100);

} // namespace

// With manual time the library counts only the seconds reported to the state, which is left to
// kyBenchFrames.
BENCHMARK(BM_SplineViewFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_SplineViewFramePeer)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_PresetWrite)->Arg(kySmallKeys)->Arg(kyLargeKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetWritePeer)->Arg(kySmallKeys)->Arg(kyLargeKeys)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return kyBenchRunInCore("bench_warpfield", [&]() {
        // Made inside the callback because a QWidget needs a running application object.
        auto views = std::make_unique<KySplineBenchViews>();
        // x runs from 0 to 1 inclusive (i / 99), and y jumps between 0.5 and about 0.86: points 0,
        // 1 and 2 get 0.5, 0.645 and 0.791.
        for (int i = 0; i < kyPoints; ++i)
            views->spline.insertPoint(float(i) / float(kyPoints - 1), 0.5F + 0.4F * float((i * 37) % 11) / 11.0F);
        views->view.setSpline(&views->spline);
        const float step = 1.0F / float(kyWidth);
        // One sample a pixel column, 0.0025 apart.
        for (float x = 0.0F; x <= 1.0F; x += step) {
            views->peer.strip.push_back(x);
            views->peer.strip.push_back(float(views->spline.getValue(x)));
        }
        for (int i = 0; i < views->spline.getNumPoints(); ++i) {
            views->peer.points.push_back(float(views->spline.getX(i)));
            views->peer.points.push_back(float(views->spline.getY(i)));
        }
        const bool shown = kyBenchShowWidgets({{&views->host, &views->view}, {&views->peerHost, &views->peer}}, kyWidth, kyHeight);
        int result = 1;
        kySplineViews = views.get();
        if (shown) {
            const std::string small = "BM_PresetWrite/" + std::to_string(kySmallKeys);
            const std::string large = "BM_PresetWrite/" + std::to_string(kyLargeKeys);
            // The last pair sets the preset benchmark against itself at ten times the keys, so a
            // ratio near 10 means linear growth. Its names carry the argument suffix that Arg()
            // adds.
            result = kyBenchRunWithPeers(argc, argv,
                                         {{"BM_SplineViewFrame", "BM_SplineViewFramePeer"},
                                          {"BM_PresetWrite", "BM_PresetWritePeer"},
                                          {large, small}});
        } else {
            std::fprintf(stderr, "bench_warpfield: no OpenGL widgets on this display\n");
        }
        // Cleared before the return destroys the widgets, so the pointer never outlives them.
        kySplineViews = nullptr;
        return result;
    });
}
