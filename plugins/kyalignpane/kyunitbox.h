#pragma once

#include "kyunitsbox.h"

// The align pane's unit chooser: the primitives' units box under a class name of its own.
class KyUnitBox : public KyUnitsBox
{
    Q_OBJECT
public:
    explicit KyUnitBox(QWidget* parent);
    ~KyUnitBox() override;
};
