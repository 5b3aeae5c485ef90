#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// Base of the panes of the main window. The pane manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyPane : public QWidget
{
    Q_OBJECT
public:
    explicit KyPane(QWidget* parent = nullptr);
    ~KyPane() override;
};
