/*
 * Evaluates typed text in one interpreter that a child of the application object holds, and writes
 * the result only after all checks have passed.
 */
#include "interface/kyarithmeticevaluator.h"

#include "base/kyapp.h"
#include "properties/kynumericexpressionengine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtQml/QJSValue>

#include <cmath>

namespace {

// Keeps the interpreter alive as long as the application object, which takes it down before
// the toolkit goes.
class KyArithmeticEngineHolder : public QObject
{
public:
    explicit KyArithmeticEngineHolder(QObject* parent)
        : QObject(parent)
        , engine(KyNumericExpressionEngine::acquireArithmetic())
    {
    }
    std::shared_ptr<KyNumericExpressionEngine> engine;
};

// Becomes null when the application object deletes the holder, so a later application object gets
// a new one.
QPointer<KyArithmeticEngineHolder> kyArithmeticHolder;

std::shared_ptr<KyNumericExpressionEngine> kyArithmeticEngine()
{
    if (!kyArithmeticHolder) {
        // Without an application object there is no parent to own a holder, so the caller's shared
        // pointer keeps the engine for the call.
        if (QCoreApplication* application = QCoreApplication::instance())
            kyArithmeticHolder = new KyArithmeticEngineHolder(application);
        else
            return KyNumericExpressionEngine::acquireArithmetic();
    }
    return kyArithmeticHolder->engine;
}

} // namespace

bool KyArithmeticEvaluator::evaluate(const QString& text, double& value)
{
    const std::shared_ptr<KyNumericExpressionEngine> engine = kyArithmeticEngine();
    QJSValue result;
    QString error;
    if (!engine->evaluate(text, result, error)) {
        if (kyApp)
            kyApp->log(QStringLiteral("Unhandled error while evaluating KAV Script."));
        return false;
    }
    // No conversion is made: a result that is the string "12" is refused, as are 1/0 and 0/0 by
    // the finite test below.
    if (!result.isNumber())
        return false;
    const double number = result.toNumber();
    if (!std::isfinite(number))
        return false;
    value = number;
    return true;
}
