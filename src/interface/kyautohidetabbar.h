#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyPane;

// The bar along one edge of the main window that holds the tabs of pane groups folded away to
// that edge. Without tabs it is hidden.
class KYCORE_EXPORT KyAutoHideTabBar : public QWidget
{
    Q_OBJECT
public:
    KyAutoHideTabBar(QWidget* parent, KyLocation location);
    ~KyAutoHideTabBar() override;

public slots:
    int getLocation() const;
    // Whether one of the bar's tabs stands for the pane.
    bool hasTab(const KyPane* pane) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
