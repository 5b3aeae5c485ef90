#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// A narrow bracket that ties two editor rows together.
class KYCORE_EXPORT KyTieWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KyTieWgt(QWidget* parent = nullptr);
    ~KyTieWgt() override;

    static constexpr int tieWidth = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};
