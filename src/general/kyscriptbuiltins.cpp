/*
 * Prepares a JavaScript interpreter for the application's scripts and runs their code in it. The
 * constructor evaluates a prelude that installs the global helpers, which call back into this
 * object's invokable methods, and takes from it the runner functions that the other methods call.
 * Runs of script code come back as a two-element array that outcomeOf turns into a value or an
 * error, so a thrown error reaches the C++ caller as data. The flag m_touched carries from run to
 * run whether a global may have been added. keepGlobals has to record the baseline before
 * forgetGlobals is used, because the record starts empty and every deletable global would go.
 */
#include "general/kyscriptbuiltins.h"

#include "base/kyapp.h"
#include "base/kybase.h"
#include "base/kyquat.h"
#include "base/kyscriptownership.h"
#include "base/kyvec3.h"
#include "general/kyscriptengine.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtQml/QJSEngine>

#include <algorithm>

namespace {

// Installed once per interpreter. The runners box their outcome as [succeeded, value or error],
// so that whatever the code throws (an error or any other value) is told apart from what it
// returns; the code is evaluated directly, so its line numbers are those of its own text.
const char* const kyScriptPrelude = R"JS(
(function(ky) {
    var global = this;
    var hidden = function(target, name, value) {
        Object.defineProperty(target, name, {value: value, writable: true, configurable: true, enumerable: false});
    };
    hidden(Object.prototype, 'className', function() { return ky.className(this); });
    hidden(Object.prototype, 'inherits', function(name) { return ky.inherits(this, String(name)); });
    Object.defineProperty(Object.prototype, 'name', {
        configurable: true, enumerable: false,
        get: function() { return ky.isObject(this) ? ky.objectName(this) : undefined; },
        set: function(value) {
            if (ky.isObject(this))
                ky.setObjectName(this, String(value));
            else
                Object.defineProperty(this, 'name', {value: value, writable: true, configurable: true, enumerable: true});
        }
    });
    hidden(String.prototype, 'arg', function(value) {
        var text = String(this), marker = /%([0-9][0-9]?)/g, lowest = 100, found;
        while ((found = marker.exec(text)) !== null)
            lowest = Math.min(lowest, parseInt(found[1], 10));
        if (lowest === 100)
            return text;
        var replacement = String(value);
        return text.replace(/%([0-9][0-9]?)/g, function(all, digits) {
            return parseInt(digits, 10) === lowest ? replacement : all;
        });
    });
    global.Color = function Color(r, g, b) { return ky.color(r, g, b); };
    global.Pixmap = function Pixmap(path) { return ky.pixmap(String(path)); };
    global.KyVec3 = function KyVec3(x, y, z) { return ky.vec3(Number(x || 0), Number(y || 0), Number(z || 0)); };
    global.KyQuat = function KyQuat(x, y, z, w) {
        return ky.quat(Number(x || 0), Number(y || 0), Number(z || 0), w === undefined ? 1 : Number(w));
    };
    global.print = function print(text) { ky.print(String(text)); };
    global.gc = function gc() { ky.collectGarbage(); };
    var methodName = function(signature) {
        var text = String(signature), open = text.indexOf('(');
        return open < 0 ? text : text.substring(0, open);
    };
    global.connect = function connect(sender, signal, receiver, slot) {
        var handle = sender ? sender[methodName(signal)] : undefined;
        if (!handle || typeof handle.connect !== 'function')
            throw new TypeError('connect: ' + signal + ' is no signal of the sender');
        var target = slot === undefined ? undefined : receiver;
        var name = slot === undefined || typeof slot === 'function' ? undefined : methodName(slot);
        var fn = slot === undefined ? receiver : (name === undefined ? slot : (receiver ? receiver[name] : undefined));
        if (typeof fn !== 'function')
            throw new TypeError('connect: no function or slot to call');
        // A receiver of the application's that is gone ends the connection, as between two of its
        // own objects; its slot is looked up on it at each call, never called apart from it.
        var held = ky.isObject(target);
        var relay = function() {
            try {
                if (held && !ky.isObject(target)) {
                    handle.disconnect(relay);
                    return undefined;
                }
                return (name === undefined ? fn : target[name]).apply(target, arguments);
            } catch (error) {
                ky.reportError(error);
            }
        };
        handle.connect(relay);
    };
    var kept = Object.create(null);
    return {
        execute: function(__kyCode) {
            try {
                with (this) { return [true, eval(__kyCode)]; }
            } catch (error) { return [false, error]; }
        },
        bare: function(__kyCode) {
            try { return [true, eval(__kyCode)]; } catch (error) { return [false, error]; }
        },
        functions: function(__kyCode, __kyNames) {
            try {
                with (this) {
                    eval(__kyCode);
                    var __kyFound = {};
                    for (var __kyI = 0; __kyI < __kyNames.length; ++__kyI) {
                        var __kyF = eval('typeof ' + __kyNames[__kyI] + ' === "function" ? ' + __kyNames[__kyI] + ' : undefined');
                        if (__kyF !== undefined)
                            __kyFound[__kyNames[__kyI]] = __kyF;
                    }
                    return [true, __kyFound];
                }
            } catch (error) { return [false, error]; }
        },
        invoke: function(fn, args) {
            try { return [true, fn.apply(this, args)]; } catch (error) { return [false, error]; }
        },
        keep: function() {
            kept = Object.create(null);
            var names = Object.getOwnPropertyNames(global);
            for (var i = 0; i < names.length; ++i)
                kept[names[i]] = true;
        },
        forget: function() {
            var names = Object.getOwnPropertyNames(global);
            for (var i = 0; i < names.length; ++i)
                if (kept[names[i]] !== true)
                    delete global[names[i]];
        }
    };
})
)JS";

// QChar::isLetter takes letters of any alphabet, so a name such as größe is read whole, where an
// ASCII test would cut it after gr.
bool kyScriptIsIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Digits count only after the first character. declaredFunctions reads a candidate name with this
// test and then checks its first character apart, so 2x is read as one word but not recorded as a
// name.
bool kyScriptIsIdentifierPart(QChar c)
{
    return kyScriptIsIdentifierStart(c) || c.isDigit();
}

// Fractions are cut off, not rounded: Color(300, 127.9) in a script gives 255 and 127, and the
// blue that was left out arrives as undefined, converts to NaN and becomes 0.
int kyScriptClampedComponent(const QJSValue& value)
{
    const double v = value.toNumber();
    // Written as a negation because NaN fails every comparison: v <= 0.0 would let it pass on to
    // the int conversion below.
    if (!(v > 0.0))
        return 0;
    // The bound is tested on the double, before the conversion, since converting a value beyond
    // int's range, such as 1e10 or infinity, is undefined in C++.
    return v >= 255.0 ? 255 : int(v);
}

} // namespace

// The engine becomes the parent, which is what lets of() find this object again and makes it end
// with the interpreter.
KyScriptBuiltins::KyScriptBuiltins(QJSEngine* engine) : QObject(engine), m_engine(engine)
{
    // Settled before the object is wrapped for scripts, since the engine, as its parent, is what
    // deletes it.
    KyScriptOwnership::keep(this);
    m_self = engine->newQObject(this);
    // The prelude's text evaluates to a function that has not run yet. The call below runs it with
    // the global object as `this`, which it stores as global, and with this object as its ky
    // parameter.
    const QJSValue install = engine->evaluate(QString::fromLatin1(kyScriptPrelude));
    const QJSValue runners = install.callWithInstance(engine->globalObject(), {m_self});
    // The runners are held here and not as globals, so forgetting globals cannot remove them and
    // no script variable of the same name can replace them.
    m_execute = runners.property(QStringLiteral("execute"));
    m_functions = runners.property(QStringLiteral("functions"));
    m_forget = runners.property(QStringLiteral("forget"));
    m_keep = runners.property(QStringLiteral("keep"));
    m_bare = runners.property(QStringLiteral("bare"));
    m_invoke = runners.property(QStringLiteral("invoke"));
}

KyScriptBuiltins::~KyScriptBuiltins() = default;

// Searching direct children is enough, because the constructor parents the object to the engine
// itself. A null engine gives null as well.
KyScriptBuiltins* KyScriptBuiltins::of(QJSEngine* engine)
{
    return engine ? engine->findChild<KyScriptBuiltins*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// A script may throw any value, not just an Error. After throw 'stop' the message is "stop", the
// line stays 0 and the stack trace stays empty, because only an object has properties to read.
KyScriptBuiltins::Outcome KyScriptBuiltins::failure(const QJSValue& error)
{
    Outcome outcome;
    outcome.failed = true;
    outcome.message = error.toString();
    if (error.isObject()) {
        outcome.lineNumber = error.property(QStringLiteral("lineNumber")).toInt();
        outcome.stackTrace = error.property(QStringLiteral("stack")).toString();
    }
    return outcome;
}

// The box is [true, value] or [false, error]. An error in place of the box is tested first: it has
// no element 0, so it would pass for a failed run whose own error is undefined, and its message
// would be lost.
KyScriptBuiltins::Outcome KyScriptBuiltins::outcomeOf(const QJSValue& boxed) const
{
    // A runner that failed itself (the engine out of stack before it could catch) gives the error.
    if (boxed.isError())
        return failure(boxed);
    // Indexed, so that telling the two apart makes no property name on every run.
    if (!boxed.property(0).toBool())
        return failure(boxed.property(1));
    // An Error that the code returns without throwing it comes here as [true, error] and counts as
    // a success, since isError looked at the box alone.
    Outcome outcome;
    outcome.value = boxed.property(1);
    return outcome;
}

// The value is that of the last statement evaluated, as eval gives it: `1 + 2; 3 * 4` gives 12.
KyScriptBuiltins::Outcome KyScriptBuiltins::execute(const QString& code, QObject* context)
{
    // Noted before the run, because code that throws halfway may already have added a global. Once
    // the flag is set, the || also spares the scan of the text.
    m_touched = m_touched || mayAddGlobals(code);
    // The bare runner has no with block, and a call without an instance makes the global object
    // its `this`.
    if (!context)
        return outcomeOf(m_bare.call({QJSValue(code)}));
    // The context belongs to the C++ caller. Its ownership is settled before newQObject wraps it,
    // as the engine may otherwise collect an object that has no parent.
    KyScriptOwnership::keep(context);
    return outcomeOf(m_execute.callWithInstance(m_engine->newQObject(context), {QJSValue(code)}));
}

// The runner evaluates the code, then looks each name up in the same scope with typeof, so a name
// that is not declared is left out and raises no error: asked for init and step where only step is
// a function, the value has the one property step. The names are spliced into evaluated text and
// so must be plain identifiers, as declaredFunctions gives them. The functions found are closures
// that go on sharing the variables of this run.
KyScriptBuiltins::Outcome KyScriptBuiltins::functions(const QString& code, const QStringList& names,
                                                      QObject* context)
{
    m_touched = m_touched || mayAddGlobals(code);
    QJSValue list = m_engine->newArray(quint32(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        list.setProperty(quint32(i), names.at(i));
    // Without a context the runner's with block opens the global object, so one runner serves both
    // cases here.
    QJSValue self = m_engine->globalObject();
    if (context) {
        KyScriptOwnership::keep(context);
        self = m_engine->newQObject(context);
    }
    return outcomeOf(m_functions.callWithInstance(self, {QJSValue(code), list}));
}

// The arguments travel as one script array because the runner passes them on with apply. This does
// not set m_touched: when a function called after forgetGlobals may add a global, touchGlobals
// must be called for it to be removed.
KyScriptBuiltins::Outcome KyScriptBuiltins::invoke(const QJSValue& fn, QObject* context, const QJSValueList& args)
{
    QJSValue list = m_engine->newArray(quint32(args.size()));
    for (qsizetype i = 0; i < args.size(); ++i)
        list.setProperty(quint32(i), args.at(i));
    QJSValue self = m_engine->globalObject();
    if (context) {
        KyScriptOwnership::keep(context);
        self = m_engine->newQObject(context);
    }
    return outcomeOf(m_invoke.callWithInstance(self, {fn, list}));
}

// Globals are told apart by name alone: one that keepGlobals recorded stays, with whatever value
// it has by now.
void KyScriptBuiltins::forgetGlobals()
{
    if (!m_touched)
        return;
    // Lowered so that following runs whose code passes the scan do not pay for the walk again.
    m_touched = false;
    m_forget.call();
}

// For globals that may appear without execute or functions seeing the code that adds them.
void KyScriptBuiltins::touchGlobals()
{
    m_touched = true;
}

// A wrong true costs one needless walk over the globals, while a wrong false would leave a global
// behind, so the test leans towards true: `a == b` and forward() both count.
bool KyScriptBuiltins::mayAddGlobals(const QString& code)
{
    // Every way to a new global needs one of these: an assignment, a for-in or for-of loop, a
    // defining or assigning library call, the global object (as `this` of a plain call too), or
    // code made at run time (eval, Function, a constructor's constructor, escaped identifiers).
    // Each is looked for anywhere in the text, inside longer words and strings too; one pass over
    // the text, since short scripts run often.
    static const QLatin1String words[] = {QLatin1String("for"),    QLatin1String("define"),
                                          QLatin1String("assign"), QLatin1String("Reflect"),
                                          QLatin1String("this"),   QLatin1String("eval"),
                                          QLatin1String("Function"), QLatin1String("constructor"),
                                          QLatin1String("\\u")};
    const QStringView text(code);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'=')
            return true;
        // The words are plain ASCII, so no other character can begin one.
        if (c > 0x7f)
            continue;
        // Comparing the first character spares most of the longer comparisons. In print(1) only
        // the t gets as far as startsWith, against "this", and fails, so the result is false.
        for (const QLatin1String& word : words) {
            if (char16_t(uchar(word[0].toLatin1())) == c && text.sliced(i).startsWith(word))
                return true;
        }
    }
    return false;
}

// Each call replaces the earlier record and leaves m_touched as it is.
void KyScriptBuiltins::keepGlobals()
{
    m_keep.call();
}

QStringList KyScriptBuiltins::declaredFunctions(const QString& code)
{
    // A light scan: strings, template texts and comments are skipped, and only declarations at
    // brace depth 0 count. The runner checks each name, so a false find costs nothing.
    QStringList names;
    const qsizetype n = code.size();
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && code.at(i + 1) == QLatin1Char('/')) {
            while (i < n && code.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && code.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            ++i;
            while (i < n && code.at(i) != c) {
                // An escaped character is stepped over, so 'it\'s' ends at its last quote. In an
                // unclosed string i may pass n, which is harmless because the loops compare it
                // with n before reading.
                if (code.at(i) == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('{')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char('}')) {
            // Held at 0, because a stray closing brace would otherwise make the depth negative and
            // hide the declarations after it.
            depth = std::max(0, depth - 1);
            ++i;
        } else if (kyScriptIsIdentifierStart(c)) {
            // The whole word is read before it is compared, so functional is not mistaken for
            // function.
            const qsizetype start = i;
            while (i < n && kyScriptIsIdentifierPart(code.at(i)))
                ++i;
            if (depth != 0 || QStringView(code).mid(start, i - start) != QLatin1String("function"))
                continue;
            // After a dot the word is a property name, as in a.function, and declares nothing.
            if (start > 0 && code.at(start - 1) == QLatin1Char('.'))
                continue;
            qsizetype k = i;
            while (k < n && code.at(k).isSpace())
                ++k;
            const qsizetype nameStart = k;
            while (k < n && kyScriptIsIdentifierPart(code.at(k)))
                ++k;
            // An anonymous `function (x)` stops at the parenthesis with k equal to nameStart and
            // adds nothing.
            if (k > nameStart && kyScriptIsIdentifierStart(code.at(nameStart))) {
                const QString name = code.mid(nameStart, k - nameStart);
                if (!names.contains(name))
                    names << name;
            }
            // Scanning goes on right after the name, so the function's own braces raise the depth
            // and its inner functions are passed over.
            i = k;
        } else {
            ++i;
        }
    }
    return names;
}

// A script object is tied to the interpreter that made it, so the value is built anew for this
// one: a QObject gets a second wrapper around the same object, and a simple value is made again
// from its C++ form.
QJSValue KyScriptBuiltins::adopt(const QJSValue& value) const
{
    if (value.isQObject()) {
        // Null when the object behind the wrapper has been deleted, hence the test before its
        // ownership is set.
        QObject* object = value.toQObject();
        if (object)
            KyScriptOwnership::keep(object);
        return m_engine->newQObject(object);
    }
    if (value.isBool() || value.isNumber() || value.isString() || value.isNull() || value.isUndefined())
        return value.isString() ? QJSValue(value.toString())
             : value.isBool()   ? QJSValue(value.toBool())
             : value.isNumber() ? QJSValue(value.toNumber())
             : value.isNull()   ? QJSValue(QJSValue::NullValue)
                                : QJSValue();
    // Arrays and plain objects pass through a QVariant and arrive as copies, so later changes on
    // one side do not show on the other.
    return m_engine->toScriptValue(value.toVariant());
}

// Native functions must not let a C++ exception unwind through the interpreter: each one becomes
// an error of the script, with the thrown text.
template <typename F>
static QJSValue kyScriptGuarded(QJSEngine* engine, F&& body)
{
    try {
        return body();
    } catch (const QString& message) {
        engine->throwError(message);
    } catch (const std::exception& error) {
        engine->throwError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        engine->throwError(QStringLiteral("Unhandled error while executing KAV Script."));
    }
    // throwError only leaves the error pending in the engine, so something must still be returned;
    // the script sees the error and not this value.
    return QJSValue();
}

// Takes raw script values so that the clamping sees missing and out-of-range ones. QColor would
// turn a component outside 0 to 255 into an invalid colour.
QJSValue KyScriptBuiltins::color(const QJSValue& r, const QJSValue& g, const QJSValue& b)
{
    return kyScriptGuarded(m_engine, [&]() {
        return m_engine->toScriptValue(
            QColor(kyScriptClampedComponent(r), kyScriptClampedComponent(g), kyScriptClampedComponent(b)));
    });
}

// A file that cannot be loaded raises no error: the script gets a null pixmap.
QJSValue KyScriptBuiltins::pixmap(const QString& path)
{
    return kyScriptGuarded(m_engine, [&]() { return m_engine->toScriptValue(QPixmap(path)); });
}

// The prelude has already put 0 for missing components, so KyVec3(1) arrives as 1, 0, 0. Script
// numbers are doubles and lose precision here in the narrowing to float.
QJSValue KyScriptBuiltins::vec3(double x, double y, double z)
{
    return kyScriptGuarded(m_engine, [&]() {
        return m_engine->toScriptValue(QVariant::fromValue(KyVec3(float(x), float(y), float(z))));
    });
}

// The prelude defaults a missing w to 1 and the others to 0, so KyQuat() without arguments arrives
// as 0, 0, 0, 1.
QJSValue KyScriptBuiltins::quat(double x, double y, double z, double w)
{
    return kyScriptGuarded(m_engine, [&]() { return m_engine->toScriptValue(QVariant::fromValue(KyQuat(x, y, z, w))); });
}

// Without an application object the text is dropped. The undefined result is there only because
// the guard expects a script value.
void KyScriptBuiltins::print(const QString& text)
{
    kyScriptGuarded(m_engine, [&]() {
        if (kyApp)
            kyApp->log(text);
        return QJSValue();
    });
}

void KyScriptBuiltins::collectGarbage()
{
    // What the collector frees it frees the program's way, through deferred deletes, which run
    // once the script has returned to the event loop.
    m_engine->collectGarbage();
}

// Gives undefined for a value with no QObject behind it, such as a plain {}.
QJSValue KyScriptBuiltins::className(const QJSValue& object)
{
    QObject* o = object.toQObject();
    return o ? QJSValue(QString::fromLatin1(o->metaObject()->className())) : QJSValue();
}

// The class itself counts as well as its bases. The null test comes first, so a plain script
// object answers false.
bool KyScriptBuiltins::inherits(const QJSValue& object, const QString& name)
{
    QObject* o = object.toQObject();
    return o && o->inherits(name.toLatin1().constData());
}

// Also false for a wrapper whose object has been deleted; the relay that connect installs relies
// on this to disconnect when its receiver is gone.
bool KyScriptBuiltins::isObject(const QJSValue& object)
{
    return object.toQObject() != nullptr;
}

QString KyScriptBuiltins::objectName(const QJSValue& object)
{
    QObject* o = object.toQObject();
    return o ? o->objectName() : QString();
}

// KyBase is tried first because the general branch would take such an object too and bypass its
// setter. A value without a QObject changes nothing.
void KyScriptBuiltins::setObjectName(const QJSValue& object, const QString& name)
{
    // A model object renames through its own setter, which tells its watchers too.
    if (auto* base = qobject_cast<KyBase*>(object.toQObject()))
        base->setName(name.toUtf8().constData());
    else if (QObject* o = object.toQObject())
        o->setObjectName(name);
}

// A slot called by a signal runs outside the runners, so connect's relay catches its error and
// hands it over here. Without a script engine object it is dropped.
void KyScriptBuiltins::reportError(const QJSValue& error)
{
    const Outcome outcome = failure(error);
    if (kyScriptEngine)
        kyScriptEngine->handleError(outcome.message, QString(), outcome.lineNumber);
}
