#pragma once

#include "base/kyplugin.h"

// The start-up wizard, itself the plug-in's description: once start-up is complete it asks
// whether to list the installed tutorials or, with that question switched off, announces the
// tutorials that arrived since the last start.
class KyStartupWizard : public KyPlugin
{
    Q_OBJECT
public:
    Q_INVOKABLE KyStartupWizard();
    ~KyStartupWizard() override;

protected:
    void startup() override;

protected slots:
    void launchDialogs();
};
