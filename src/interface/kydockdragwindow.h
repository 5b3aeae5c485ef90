#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

class KyMainWindow;

// The outline shown where a dragged dock window would land; one for the main window, hidden while
// nothing is dragged.
class KYCORE_EXPORT KyDockDragWindow : public QWidget
{
    Q_OBJECT
public:
    explicit KyDockDragWindow(KyMainWindow* mainWindow);
    ~KyDockDragWindow() override;
};
