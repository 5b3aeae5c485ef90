#pragma once

#include "base/kycoreexport.h"
#include "properties/kynumericcontroller.h"

#include <memory>

class KyMultiController;

// One link of a property's chain that hands on one component of a multi controller's output. Its
// result does not depend on the incoming value; without a multi controller it passes its input
// through.
class KYCORE_EXPORT KyComponentController : public KyNumericController
{
    Q_OBJECT
public:
    // The form a native file is read into.
    Q_INVOKABLE KyComponentController();
    KyComponentController(KyMultiController* multi, int component);
    ~KyComponentController() override;

    int getComponent() const;
    // Not owned: the multi controller keeps its component controllers, not the other way round.
    KyMultiController* getMultiController() const;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    QString description() const override;

public slots:
    double apply(double val, KyTime tm, bool local) override;
    double applyInverse(double val, KyTime tm, bool local) override;
    QString getWidgetClass() const override;

private:
    void attach(KyMultiController* multi);

    struct Private;
    std::unique_ptr<Private> d;
};
