#pragma once

#include "base/kycoreexport.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;

// A float property bound to one scene node, such as a node's point-at control: its value is the
// strength, its node the target. The node is not animated; the binding lets go of a node that
// the scene takes out, and a node that is deleted leaves it null.
class KYCORE_EXPORT KyNumericNodeProperty : public KyFloatProperty
{
    Q_OBJECT
    friend class KyNumericNodeUndo;

public:
    Q_INVOKABLE KyNumericNodeProperty();
    KyNumericNodeProperty(const QString& name, bool canAnimate, bool isUserProperty, float defaultValue);
    ~KyNumericNodeProperty() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getAttributes(KyPropertySettings& settings) const override;
    void setAttributes(const KyPropertySettings& settings) override;

public slots:
    void copyFrom(KyProperty* src) override;
    QString getWidgetClass() const override;
    KyPropertyClipboard* copyToClipboard() const override;

    // Whether the value means nothing without a node.
    virtual bool isInvalidWithoutNode() const;
    virtual KyNode* getNode() const;

    void setMustHaveNode(bool onOff);
    void setNode(KyNode* node);

signals:
    void nodeChanged(KyNode* node);
    void invalidWithoutNodeChanged(bool onOff);

private slots:
    void nodeRemoved();
    void nodeDestroyed();

private:
    // Listens to the node's removal and its end.
    void bind(KyNode* node);

    struct Private;
    std::unique_ptr<Private> d;
};
