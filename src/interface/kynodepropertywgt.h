#pragma once

#include "interface/kybasicpropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;
class KyNodeBtn;

// The editor of node properties: the label above a node button. It shows the properties' common
// node; the node the user accepts in the node dialog goes to every property as one undo step.
class KYCORE_EXPORT KyNodePropertyWgt : public KyBasicPropertyWgt
{
    Q_OBJECT
public:
    explicit KyNodePropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyNodePropertyWgt() override;

    // 0x60 for a null property or one that is not a node property; else the base's code.
    unsigned int addProperty(KyProperty* prop) override;
    void removeAllProperties() override;
    bool doOptionsDialog() override;

    // Whether any of the properties excludes node.
    bool isExcluded(const KyNode* node) const;

    KyNodeBtn* getNodeButton() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void propertyChangeNotify();
    void changeNode(KyNode* node);

private:
    void updateValue();

    struct Private;
    std::unique_ptr<Private> d;
};
