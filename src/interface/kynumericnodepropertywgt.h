#pragma once

#include "interface/kybasicpropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("properties/kyproperty.h")

class KyFloatSlider;
class KyNode;
class KyNodeBtn;
class KyTieWgt;

// The editor of numeric-node properties: a float slider over a node button, tied by a bracket at
// the right. Which rows show follows the display mode and, in the automatic one, the properties:
// a value that means nothing without a node shows only the button until a node is chosen. A
// drag of the slider is one undo step, so is a node chosen; changes the properties make on their
// own are shown 100 ms after the last of a burst.
class KYCORE_EXPORT KyNumericNodePropertyWgt : public KyBasicPropertyWgt
{
    Q_OBJECT
public:
    enum NodeDisplay { NodeAuto = 0, NodeAlways = 1, NodeNever = 2 };
    Q_ENUM(NodeDisplay)

    explicit KyNumericNodePropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyNumericNodePropertyWgt() override;

    KyFloatSlider* getSlider() const;
    KyNodeBtn* getNodeButton() const;
    KyTieWgt* getTie() const;

public slots:
    // 0x60 for a null property or one that is not a numeric-node property; else the base's code.
    unsigned int addProperty(KyProperty* prop) override;
    void removeAllProperties() override;
    bool doOptionsDialog() override;
    void setNodeDisplay(KyNumericNodePropertyWgt::NodeDisplay mode);
    KyNumericNodePropertyWgt::NodeDisplay getNodeDisplay() const;

protected slots:
    virtual void updateValue();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void changeNode(KyNode* node);
    void setValue(float value);
    void propertyChangeNotify();
    void propStateChangeNotify();
    void startEdit();
    void finishEdit();
    void cancelEdit();

private:
    QString editCaption() const;

    struct Private;
    std::unique_ptr<Private> d;
};
