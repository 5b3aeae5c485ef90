#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// The start-up picture, shown until the main window appears. Closing it tells the application,
// which then deletes it.
class KYCORE_EXPORT KySplashScreen : public QWidget
{
    Q_OBJECT
public:
    enum { ClosedEventType = 1002 };

    // Centred on the point (x, y) and painted at once.
    KySplashScreen(int x, int y);
    ~KySplashScreen() override;

public slots:
    void finish(QWidget* mainWindow);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
