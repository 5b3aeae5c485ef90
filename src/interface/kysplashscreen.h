#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// The start-up picture ("splashimage" of the built-in image table), shown until the main window
// appears. Closing it tells the application, which then deletes it; it is never deleted from
// inside its own handlers.
class KYCORE_EXPORT KySplashScreen : public QWidget
{
    Q_OBJECT
public:
    enum { ClosedEventType = 1002 };

    // Centred on the point (x, y) and on the screen at once.
    KySplashScreen(int x, int y);
    ~KySplashScreen() override;

public slots:
    void finish(QWidget* mainWindow);

protected:
    void closeEvent(QCloseEvent* event) override;
};
