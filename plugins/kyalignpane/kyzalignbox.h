#pragma once

#include <QtWidgets/QComboBox>

// The placements along Z: no change, then align, stack and distribute, by index 0 to 10.
class KyZalignBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KyZalignBox(QWidget* parent);
    ~KyZalignBox() override;
};
