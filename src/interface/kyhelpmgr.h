#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

// Help texts of the interface: what the widgets say about themselves and where the help files
// are. Made and deleted by the application object with the other managers.
class KYCORE_EXPORT KyHelpMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyHelpMgr() override;

private:
    KyHelpMgr();
};
