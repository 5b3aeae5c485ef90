#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"

#include <QtCore/QString>
#include <QtQml/QJSValue>

#include <memory>

// The script engine that numeric expressions run in. Their code comes inside content and scene
// files and runs at every evaluation without the user asking, so it gets an interpreter of its
// own that knows nothing of the application: the language's own objects, Math, and the value and
// time it is handed. A run that takes longer than the time limit is stopped by a watchdog thread.
//
// The expressions share one engine, which lives while any of them holds it. Code that must not
// see what other code left in the global object gets an engine of its own. Numbers the user types
// into the interface are worked out in a second shared engine, so that nothing typed there can
// change what content expressions see.
class KYCORE_EXPORT KyNumericExpressionEngine
{
public:
    // The longest a run of a content expression may take.
    static constexpr int timeLimitMs = 100;
    // The longest the working out of typed text may take.
    static constexpr int arithmeticTimeLimitMs = 250;

    ~KyNumericExpressionEngine();
    KyNumericExpressionEngine(const KyNumericExpressionEngine&) = delete;
    KyNumericExpressionEngine& operator=(const KyNumericExpressionEngine&) = delete;

    // The engine, made when no expression holds one.
    static std::shared_ptr<KyNumericExpressionEngine> acquire();
    // An engine that no other code shares, with a global object nothing has touched yet.
    static std::unique_ptr<KyNumericExpressionEngine> createUnshared();
    // The engine of typed numbers, made when nothing holds one; it never shares with acquire().
    static std::shared_ptr<KyNumericExpressionEngine> acquireArithmetic();

    // The time limit of this engine's runs.
    int getTimeLimit() const;

    // The code as a function of value and time that hands back value as the code leaves it; an
    // undefined value and the message when the code does not compile.
    QJSValue compile(const QString& code, QString& error);
    // Runs a compiled function on value; false with the message when the code failed or was
    // stopped, value then left as it was.
    bool run(const QJSValue& function, double& value, KyTime time, QString& error);
    // Runs code as a script whose free names are first looked up on context (the script's
    // element(), for example); false with the message when the code failed, threw or was stopped.
    bool runScript(const QString& code, QObject* context, QString& error);
    // Runs text as a program in the global scope and hands back the value of its last statement;
    // false with the message when it does not compile, throws or is stopped.
    bool evaluate(const QString& text, QJSValue& result, QString& error);

private:
    explicit KyNumericExpressionEngine(int limitMs);
    static std::shared_ptr<KyNumericExpressionEngine> acquireShared(std::weak_ptr<KyNumericExpressionEngine>& shared,
                                                                    int limitMs);

    struct Private;
    std::unique_ptr<Private> d;
};
