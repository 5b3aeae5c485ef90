/*
 * Times running scripts through KyScript against handing the same text straight to the QJSEngine
 * that kyScriptEngine uses, once with a large generated preset and once with a single short line.
 * The scripts call a slot on one shared target object, which must be registered with the engine
 * before any of them runs. Two further groups time loading a saved script file against plain
 * decompression of the same text, and rewriting old code at two sizes. The texts are built outside
 * the timed loops.
 */
#include "properties/kybenchcore.h"

#include "general/kyscript.h"
#include "general/kyscriptengine.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSEngine>

#include <cstring>
#include <memory>

namespace {

// The object a generated preset calls on.
class KyBenchScriptTarget : public QObject
{
    Q_OBJECT
public:
    // Grows by the value plus the length of the name, so both arguments of a call are used: the
    // short line adds 1.5 + 1 = 2.5. It is not reset between benchmarks.
    double sum = 0.0;

public slots:
    void setValue(double value, const QString& name) { sum += value + double(name.size()); }
};

std::unique_ptr<KyBenchScriptTarget> kyBenchTarget;

// Creates and registers the target on the first call and returns at once on later ones, so each
// script benchmark can call it first in whatever order or selection they run. It dereferences
// kyScriptEngine, which must exist by then.
void kyBenchEnsureTarget()
{
    if (kyBenchTarget)
        return;
    kyBenchTarget = std::make_unique<KyBenchScriptTarget>();
    // The generated scripts refer to the object as Target, so this name and their text must change
    // together.
    kyBenchTarget->setObjectName(QStringLiteral("Target"));
    kyScriptEngine->addObject(kyBenchTarget.get());
}

// About 1 MB: 20,000 lines of slot calls.
const QString& kyBenchPreset()
{
    static const QString text = [] {
        QString code;
        // For i = 3 the line passes 1.5 and "property number 00003 of the preset", so no two lines
        // are the same.
        for (int i = 0; i < 20000; ++i)
            code += QStringLiteral("Target.setValue( %1, \"property number %2 of the preset\" );\n").arg(i * 0.5).arg(i, 5, 10, QLatin1Char('0'));
        return code;
    }();
    return text;
}

const QString kyBenchShortLine = QStringLiteral("Target.setValue( 1.5, \"x\" );");

void BM_ScriptExecutePreset(benchmark::State& state)
{
    kyBenchEnsureTarget();
    KyScript script;
    script.setCode(kyBenchPreset());
    for (auto _ : state) {
        if (!script.execute())
            state.SkipWithError("the preset failed");
    }
    // A QString holds UTF-16 units of two bytes each, hence the factor 2.
    state.SetBytesProcessed(int64_t(state.iterations()) * kyBenchPreset().size() * 2);
}
BENCHMARK(BM_ScriptExecutePreset)->Unit(benchmark::kMillisecond);

void BM_EvaluatePreset(benchmark::State& state)
{
    kyBenchEnsureTarget();
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    for (auto _ : state) {
        if (engine->evaluate(kyBenchPreset()).isError())
            state.SkipWithError("the preset failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kyBenchPreset().size() * 2);
}
BENCHMARK(BM_EvaluatePreset)->Unit(benchmark::kMillisecond);

void BM_ScriptExecuteShort(benchmark::State& state)
{
    kyBenchEnsureTarget();
    KyScript script;
    script.setCode(kyBenchShortLine);
    for (auto _ : state) {
        // One iteration is 10,000 runs, so 1 ms reported means 100 ns a run.
        for (int i = 0; i < 10000; ++i)
            script.execute();
    }
}
BENCHMARK(BM_ScriptExecuteShort)->Unit(benchmark::kMillisecond);

void BM_EvaluateShort(benchmark::State& state)
{
    kyBenchEnsureTarget();
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            engine->evaluate(kyBenchShortLine);
    }
}
BENCHMARK(BM_EvaluateShort)->Unit(benchmark::kMillisecond);

// 5 MB of code: the preset's lines over again.
const QString& kyBenchBigCode()
{
    static const QString code = [] {
        QString text;
        // Whole presets are appended until the UTF-16 text reaches 5 MiB, so it can pass that size
        // by less than one preset.
        while (text.size() * 2 < 5 * 1024 * 1024)
            text += kyBenchPreset();
        return text;
    }();
    return code;
}

void BM_ScriptLoadBinary(benchmark::State& state)
{
    // Static, so the file is written once and found again if the library calls this function more
    // than once while settling the iteration count.
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/big.ksb");
    if (!QFile::exists(path)) {
        KyScript writer;
        writer.setCode(kyBenchBigCode());
        if (writer.saveToFile(path, KyScript::KAVScriptFile) != 0) {
            state.SkipWithError("the preset could not be written");
            return;
        }
    }
    KyScript script;
    for (auto _ : state) {
        if (!script.loadFromFile(path))
            state.SkipWithError("the preset did not load");
    }
}
BENCHMARK(BM_ScriptLoadBinary)->Unit(benchmark::kMillisecond);

void BM_InflateFloor(benchmark::State& state)
{
    const QString& code = kyBenchBigCode();
    // One zero unit more than the text, left in place by the memcpy as a terminator. The loop
    // drops it again: "ab" takes 6 bytes, and 6 / 2 - 1 gives back 2 characters.
    QByteArray units((code.size() + 1) * 2, '\0');
    std::memcpy(units.data(), code.utf16(), size_t(code.size()) * 2);
    const QByteArray compressed = qCompress(units);
    for (auto _ : state) {
        const QByteArray raw = qUncompress(compressed);
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2 - 1);
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_InflateFloor)->Unit(benchmark::kMillisecond);

// Old code of the given size in MB, with every rewrite's pattern in it.
void BM_RewriteOldCode(benchmark::State& state)
{
    const QString line = QStringLiteral("x.setValue(1, true); MessageBox.Ok; new ColorA(1); KyLight; KyLightX; \"Cast Shadows\";\n");
    QString old;
    while (old.size() * 2 < state.range(0) * 1024 * 1024)
        old += line;
    for (auto _ : state) {
        // Every pass needs the old text afresh. The copy shares its data with old until it is
        // modified, so the cost of detaching falls inside the timing.
        QString code = old;
        KyScript::rewriteOlderCode(code, 0x00090000, QStringLiteral("Light Preset"));
        benchmark::DoNotOptimize(code.size());
    }
}
BENCHMARK(BM_RewriteOldCode)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last pair sets one benchmark at 10 MB against itself at 5 MB: a ratio near 2 means the
    // cost grows linearly with the code. The closing callback destroys the target, which would
    // otherwise live until static destruction after main.
    return kyBenchRunInCore(argc, argv,
                            {{"BM_ScriptExecutePreset", "BM_EvaluatePreset"},
                             {"BM_ScriptExecuteShort", "BM_EvaluateShort"},
                             {"BM_ScriptLoadBinary", "BM_InflateFloor"},
                             {"BM_RewriteOldCode/10", "BM_RewriteOldCode/5"}},
                            [] { kyBenchTarget.reset(); });
}

#include "bench_kyscripts.moc"
