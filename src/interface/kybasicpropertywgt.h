#pragma once

#include "interface/kypropertywgt.h"

#include <memory>

class KyPropertyWgtLbl;
class QLayout;

// The base of the editors that are a label above a control row (bool, image, node, numeric-node
// and skeleton editors). The label follows the properties: the first one's label, drawn not
// enabled while any is hidden, with the lock while all are locked. The row is indented one style
// step per group level.
class KYCORE_EXPORT KyBasicPropertyWgt : public KyPropertyWgt
{
    Q_OBJECT
public:
    explicit KyBasicPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyBasicPropertyWgt() override;

    unsigned int addProperty(KyProperty* prop) override;
    void showControlOnly(bool onOff) override;
    void setLevel(int level) override;

    KyPropertyWgtLbl* getLabelWidget() const;

protected:
    // Below the label; subclasses put their controls here.
    void addWidget(QWidget* widget);
    void addLayout(QLayout* layout);

    void paintEvent(QPaintEvent* event) override;

private slots:
    void updateLabel();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
