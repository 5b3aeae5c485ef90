#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "properties/kynumericcontroller.h"

#include <QtCore/QString>

#include <memory>

// A controller whose output is computed by a piece of script code: the code sees the incoming
// value as value and the time being evaluated as time, and what it leaves in value is the output,
// so "value = value * 2" doubles the property's value.
//
// The code runs in an engine of its own that offers nothing of the application (see
// KyNumericExpressionEngine) and is stopped when it runs too long. A run that fails or is stopped
// passes the input through; each expression warns once for its code.
class KYCORE_EXPORT KyNumericExpression : public KyNumericController
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(QString expression READ getExpression WRITE setExpression)

public:
    Q_INVOKABLE KyNumericExpression();
    explicit KyNumericExpression(const QString& expression);
    ~KyNumericExpression() override;

    QString getExpression() const;
    // Compiles the code at once; emits nothing.
    void setExpression(const QString& expression);
    bool isActive() const;
    void setActive(bool onOff);

    QString description() const override;

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

public slots:
    double apply(double val, KyTime tm, bool local) override;
    QString getWidgetClass() const override;
    // Tells the dependants that the output has changed, for example because what the code reads
    // has; nothing while inactive.
    void invalidate();

private:
    void warnOnce(const QString& message);

    struct Private;
    std::unique_ptr<Private> d;
};
