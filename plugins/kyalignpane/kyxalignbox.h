#pragma once

#include <QtWidgets/QComboBox>

// The placements along X: no change, then align, stack and distribute, by index 0 to 10.
class KyXalignBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KyXalignBox(QWidget* parent);
    ~KyXalignBox() override;
};
