#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyPropertyWgtLbl;
class QComboBox;

// The row of the enumeration editor: the property label above a read-only chooser of the items.
class KYCORE_EXPORT KyEnumPropWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KyEnumPropWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyEnumPropWgt() override;

    KyPropertyWgtLbl* getLabel() const;
    QComboBox* getChooser() const;

signals:
    // The user chose the item of this index.
    void valueChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutRow();

    struct Private;
    std::unique_ptr<Private> d;
};
