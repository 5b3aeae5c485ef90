#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

class KyMainWindow;

// A check that may veto closing the main window: asked in turn, a check that needs asking and
// answers false keeps the window open (the check itself tells the user why).
class KYCORE_EXPORT KyShutDownCheck : public QObject
{
    Q_OBJECT
public:
    KyShutDownCheck();
    ~KyShutDownCheck() override;

public slots:
    // True lets the close go on.
    virtual bool doCheck(KyMainWindow* window) = 0;
    // Whether the check has anything to ask now.
    virtual bool needsCheck() = 0;
};
