/*
 * Holds a piece of script code with its compiled function and runs it as one step of a property's
 * controller chain. setExpression() compiles the code once through the shared engine, and apply()
 * then calls only the stored function. Code read from a file takes the same way, so it is compiled
 * while loading.
 */
#include "properties/kynumericexpression.h"

#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kynumericexpressionengine.h"
#include "properties/kytpropertyhelpers.h"

#include <QtQml/QJSValue>

namespace {

enum : short {
    kyNumericExpressionCodeSection = 16,
    kyNumericExpressionActiveSection = 17,
};

} // namespace

struct KyNumericExpression::Private
{
    // Held before the compiled code, which must go first.
    std::shared_ptr<KyNumericExpressionEngine> engine;
    QString code;
    QJSValue function;
    QString compileError;
    bool active = true;
    bool warned = false;
};

KyNumericExpression::KyNumericExpression() : KyNumericController(ModifyValue), d(kyPropertyNew<Private>()) {}

KyNumericExpression::KyNumericExpression(const QString& expression) : KyNumericExpression()
{
    setExpression(expression);
}

KyNumericExpression::~KyNumericExpression() = default;

QString KyNumericExpression::getExpression() const
{
    return d->code;
}

void KyNumericExpression::setExpression(const QString& expression)
{
    d->code = expression;
    // The old function, message and warning state go before the empty check, so empty code leaves
    // nothing callable and new code may warn again.
    d->function = QJSValue();
    d->compileError.clear();
    d->warned = false;
    if (expression.isEmpty())
        return;
    if (!d->engine)
        d->engine = KyNumericExpressionEngine::acquire();
    d->function = d->engine->compile(expression, d->compileError);
}

bool KyNumericExpression::isActive() const
{
    return d->active;
}

void KyNumericExpression::setActive(bool onOff)
{
    if (onOff == d->active)
        return;
    d->active = onOff;
    emit currentValueChanged();
}

void KyNumericExpression::invalidate()
{
    if (d->active)
        emit currentValueChanged();
}

double KyNumericExpression::apply(double val, KyTime tm, bool)
{
    if (!d->active || d->code.isEmpty())
        return val;
    // Code that did not compile left an undefined function; the text itself is kept, so
    // getExpression() and save() still give it back.
    if (!d->function.isCallable()) {
        warnOnce(d->compileError);
        return val;
    }
    // The engine works on a copy: with "value = value * 2" an input of 3 returns 6, while a failed
    // run returns 3.
    double value = val;
    QString error;
    if (!d->engine->run(d->function, value, tm, error)) {
        warnOnce(error);
        return val;
    }
    return value;
}

void KyNumericExpression::warnOnce(const QString& message)
{
    if (d->warned)
        return;
    d->warned = true;
    qWarning("Numeric expression failed in KyNumericExpression::apply(): %s", qPrintable(message));
}

QString KyNumericExpression::description() const
{
    return tr("Property Link Controller");
}

QString KyNumericExpression::getWidgetClass() const
{
    return QString();
}

void KyNumericExpression::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyNumericExpressionCodeSection: {
        QString code;
        // A failed read keeps the expression already set.
        if (file->readString(code) == 0)
            setExpression(code);
        break;
    }
    case kyNumericExpressionActiveSection: {
        bool active = true;
        // Stored without setActive(), so loading does not announce a change.
        if (file->readBool(active) == 0)
            d->active = active;
        break;
    }
    default:
        KyNumericController::loadSection(file, sectionId);
        break;
    }
}

void KyNumericExpression::save(KyOutFile* file) const
{
    KyNumericController::save(file);
    file->writeStringSection(kyNumericExpressionCodeSection, d->code);
    file->writeBoolSection(kyNumericExpressionActiveSection, d->active);
}
