#pragma once

#include "base/kycoreexport.h"
#include "properties/kynodeproperty.h"

Q_MOC_INCLUDE("elements/kyskeleton.h")

class KySkeleton;

// A node property that refers to figures only: a node that is not a skeleton is ignored, and
// every accepted change is announced beforehand.
class KYCORE_EXPORT KySkeletonProperty : public KyNodeProperty
{
    Q_OBJECT
public:
    Q_INVOKABLE KySkeletonProperty();
    KySkeletonProperty(const QString& name, bool canAnimate, bool isUserProperty);
    ~KySkeletonProperty() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;

public slots:
    QString getWidgetClass() const override;
    void setDefaultValue(KyNode* node) override;
    void setValue(KyTime tm, KyNode* node) override;
    void setValue(KyNode* node) override;
    void setKeyValue(int i, KyNode* node) override;

    KySkeleton* getSkeletonValue() const;

signals:
    void aboutToChange();

private:
    // Whether the node may be set: null or a skeleton. An accepted one is announced.
    bool accept(const KyNode* node);
};
