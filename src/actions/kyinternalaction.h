#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

class Ky3DViewport;
class KyMainWindow;
class KyViewportMgr;

// Base of the built-in commands: their tips come from the help texts and show the current key.
class KYCORE_EXPORT KyInternalAction : public KyAction
{
    Q_OBJECT
public:
    ~KyInternalAction() override;

protected:
    KyInternalAction(const QString& text, const QString& description);

    void setAccel(const QKeySequence& key) override;
    // The help texts, then the current key; every constructor ends with it.
    void updateAccelTips();

    // What the commands act on; each is null without a main window (or without an active view).
    static KyMainWindow* getMainWindow();
    static KyViewportMgr* getViewportMgr();
    static Ky3DViewport* getActive3DViewport();
};
