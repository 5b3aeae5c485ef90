#pragma once

#include <QtWidgets/QComboBox>

// The placements along Y: no change, then align, stack and distribute, by index 0 to 10.
class KyYalignBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KyYalignBox(QWidget* parent);
    ~KyYalignBox() override;
};
