#include "properties/kynumericexpressionengine.h"

#include "base/kyscriptownership.h"

#include <QtCore/QHash>
#include <QtQml/QJSEngine>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using KyNumericExpressionClock = std::chrono::steady_clock;

// Scripts kept compiled at most; more distinct ones start the keeping anew.
constexpr int kyKeptScripts = 64;

} // namespace

struct KyNumericExpressionEngine::Private
{
    explicit Private(int limit) : limitMs(limit) {}

    QJSEngine engine;
    const int limitMs;

    // The watchdog: it sleeps while no run is on, wakes at the deadline of the one that is, and
    // interrupts the engine when that run is still on then. Runs and the watchdog agree under the
    // mutex, so a run that ends just at its deadline is never taken for the next one. A run wakes
    // the watchdog only when it sleeps without a deadline: later runs have later deadlines, so the
    // watchdog looks at them when it wakes for an earlier one, and runs that follow each other
    // closely cost it one wake-up per time limit.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool running = false;
    bool idle = false;
    unsigned long long serial = 0;
    KyNumericExpressionClock::time_point deadline;
    std::thread watchdog;

    // Function, as the engine made it.
    QJSValue makeFunction;
    // Calls a compiled function and hands back [true, result], or [false, what it threw]: a call
    // from outside gives back whatever the code throws, an Error or not, as its result.
    QJSValue callCaught;
    // The same for a script, with its context as this.
    QJSValue callCaughtOn;
    // Evaluates a text in the global scope and hands back [true, its value] or [false, what it
    // threw]; the evaluation function is the one of the start, whatever code did to the global.
    QJSValue evalCaught;
    // Scripts compiled for runScript, by their code: a render pass runs one file's call for each
    // of its shaders, and compiling the call again took two thirds of each run.
    QHash<QString, QJSValue> scripts;

    // Runs work under the watchdog; a stopped run gives an error value.
    template <typename Work>
    QJSValue guarded(const Work& work)
    {
        bool wakeWatchdog = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++serial;
            running = true;
            deadline = KyNumericExpressionClock::now() + std::chrono::milliseconds(limitMs);
            wakeWatchdog = idle;
        }
        if (wakeWatchdog)
            wake.notify_one();
        QJSValue result = work();
        bool stopped = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = false;
            stopped = engine.isInterrupted();
            if (stopped)
                engine.setInterrupted(false);
        }
        if (stopped) {
            // The watchdog waits for the stopped run to end.
            wake.notify_one();
            return engine.newErrorObject(QJSValue::GenericError,
                                         QStringLiteral("stopped after %1 ms").arg(limitMs));
        }
        return result;
    }

    // Whether a caught call came back with its code run to the end; the message when not. Only
    // the watchdog's stop comes back as an error of its own.
    static bool succeeded(const QJSValue& caught, QString& error)
    {
        if (caught.isError()) {
            error = describe(caught);
            return false;
        }
        if (!caught.property(0).toBool()) {
            error = describe(caught.property(1));
            return false;
        }
        return true;
    }

    static QString describe(const QJSValue& error)
    {
        QString text = error.toString();
        if (error.hasProperty(QStringLiteral("lineNumber")))
            text += QStringLiteral(" (line %1)").arg(error.property(QStringLiteral("lineNumber")).toInt());
        return text;
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            if (!running) {
                idle = true;
                wake.wait(lock);
                idle = false;
                continue;
            }
            const unsigned long long watched = serial;
            const KyNumericExpressionClock::time_point until = deadline;
            if (wake.wait_until(lock, until, [&] { return stopping || !running || serial != watched; }))
                continue;
            engine.setInterrupted(true);
            // Until this run has ended there is nothing more to watch.
            wake.wait(lock, [&] { return stopping || !running || serial != watched; });
        }
    }
};

KyNumericExpressionEngine::KyNumericExpressionEngine(int limitMs) : d(std::make_unique<Private>(limitMs))
{
    d->makeFunction = d->engine.globalObject().property(QStringLiteral("Function"));
    d->callCaught = d->engine.evaluate(QStringLiteral(
        "(function (f, v, t) { try { return [true, f(v, t)]; } catch (e) { return [false, e]; } })"));
    d->callCaughtOn = d->engine.evaluate(QStringLiteral(
        "(function (f, self) { try { f.call(self); return [true]; } catch (e) { return [false, e]; } })"));
    d->evalCaught = d->engine.evaluate(QStringLiteral(
        "(function (ev) { return function (t) { try { return [true, ev(t)]; } catch (e) { return [false, e]; } }; })"
        "(eval)"));
    d->watchdog = std::thread([this] { d->watch(); });
}

KyNumericExpressionEngine::~KyNumericExpressionEngine()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->watchdog.join();
}

std::shared_ptr<KyNumericExpressionEngine> KyNumericExpressionEngine::acquireShared(
    std::weak_ptr<KyNumericExpressionEngine>& shared, int limitMs)
{
    std::shared_ptr<KyNumericExpressionEngine> engine = shared.lock();
    if (!engine) {
        engine.reset(new KyNumericExpressionEngine(limitMs));
        shared = engine;
    }
    return engine;
}

std::shared_ptr<KyNumericExpressionEngine> KyNumericExpressionEngine::acquire()
{
    static std::weak_ptr<KyNumericExpressionEngine> shared;
    return acquireShared(shared, timeLimitMs);
}

std::unique_ptr<KyNumericExpressionEngine> KyNumericExpressionEngine::createUnshared()
{
    return std::unique_ptr<KyNumericExpressionEngine>(new KyNumericExpressionEngine(timeLimitMs));
}

std::shared_ptr<KyNumericExpressionEngine> KyNumericExpressionEngine::acquireArithmetic()
{
    static std::weak_ptr<KyNumericExpressionEngine> shared;
    return acquireShared(shared, arithmeticTimeLimitMs);
}

int KyNumericExpressionEngine::getTimeLimit() const
{
    return d->limitMs;
}

QJSValue KyNumericExpressionEngine::compile(const QString& code, QString& error)
{
    error.clear();
    // The constructor parses the code as a function body of its own, so no code can close the
    // function early and run at once; the one kept from the start cannot have been replaced by
    // code that ran since.
    const QJSValue function = d->guarded([&] {
        return d->makeFunction.callAsConstructor(
            {QJSValue(QStringLiteral("value")), QJSValue(QStringLiteral("time")),
             QJSValue(code + QStringLiteral("\n;return value;"))});
    });
    if (function.isError() || !function.isCallable()) {
        error = d->describe(function);
        return QJSValue();
    }
    return function;
}

bool KyNumericExpressionEngine::run(const QJSValue& function, double& value, KyTime time, QString& error)
{
    const QJSValue result =
        d->guarded([&] { return d->callCaught.call({function, QJSValue(value), QJSValue(int(time))}); });
    if (!d->succeeded(result, error))
        return false;
    value = result.property(1).toNumber();
    return true;
}

bool KyNumericExpressionEngine::runScript(const QString& code, QObject* context, QString& error)
{
    error.clear();
    // The script's first line stays on the line of the scope, so error lines stay those of the
    // script; the context is the model's, never the engine's to collect.
    QJSValue function = d->scripts.value(code);
    if (!function.isCallable()) {
        function = d->guarded([&] {
            return d->makeFunction.callAsConstructor(
                {QJSValue(QStringLiteral("with (this) {") + code + QStringLiteral("\n}"))});
        });
        if (function.isError() || !function.isCallable()) {
            error = d->describe(function);
            return false;
        }
        if (d->scripts.size() >= kyKeptScripts)
            d->scripts.clear();
        d->scripts.insert(code, function);
    }
    QJSValue self(QJSValue::NullValue);
    if (context) {
        KyScriptOwnership::keep(context);
        self = d->engine.newQObject(context);
    }
    return d->succeeded(d->guarded([&] { return d->callCaughtOn.call({function, self}); }), error);
}

bool KyNumericExpressionEngine::evaluate(const QString& text, QJSValue& result, QString& error)
{
    error.clear();
    const QJSValue caught = d->guarded([&] { return d->evalCaught.call({QJSValue(text)}); });
    if (!d->succeeded(caught, error))
        return false;
    result = caught.property(1);
    return true;
}
