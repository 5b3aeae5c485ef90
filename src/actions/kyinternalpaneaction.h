#pragma once

#include "actions/kypaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides a built-in pane: its tips come from the help texts and show the current key.
class KYCORE_EXPORT KyInternalPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    ~KyInternalPaneAction() override;

    void init() override;

protected:
    explicit KyInternalPaneAction(const char* paneClassName);

    void setAccel(const QKeySequence& key) override;
    // The help texts, then the current key; every constructor ends with it.
    void updateAccelTips();
};
