#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// The thin band between a pane group's tab strip and its panes.
class KYCORE_EXPORT KyPaneGroupTabBase : public QWidget
{
    Q_OBJECT
public:
    KyPaneGroupTabBase(QWidget* parent, const char* name);

protected:
    void paintEvent(QPaintEvent* event) override;
};
