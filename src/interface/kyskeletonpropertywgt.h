#pragma once

#include "interface/kybasicpropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;
class KyNodeMenu;

// The editor of skeleton properties: the label above a node menu that offers the scene's figures
// none of the properties excludes, then "None". It shows the properties' common figure or
// "<Multiple>"; a figure picked goes to every property as one undo step.
class KYCORE_EXPORT KySkeletonPropertyWgt : public KyBasicPropertyWgt
{
    Q_OBJECT
public:
    explicit KySkeletonPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KySkeletonPropertyWgt() override;

    // 0x60 for a null property or one that is not a skeleton property; else the base's code.
    unsigned int addProperty(KyProperty* prop) override;
    void removeAllProperties() override;
    bool doOptionsDialog() override;

    // Whether any of the properties excludes node.
    bool isExcluded(const KyNode* node) const;

    KyNodeMenu* getNodeMenu() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void propertyChangeNotify();
    void changeNode(KyNode* node);
    void updateNodeList();

private:
    void updateValue();

    struct Private;
    std::unique_ptr<Private> d;
};
