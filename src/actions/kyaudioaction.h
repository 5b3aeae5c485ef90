#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the dialog of the scene's audio clip.
class KYCORE_EXPORT KyAudioAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAudioAction();
    ~KyAudioAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
