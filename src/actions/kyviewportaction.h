#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Chooses one viewport layout. With a main window the layout commands act as radio choices: each
// is on exactly while the viewport manager shows its layout, however the layout was chosen.
class KYCORE_EXPORT KyViewPortAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KyViewPortAction() override;

    QString getActionGroup() const override;

protected:
    // layout is a KyViewportMgr::Layout.
    KyViewPortAction(int layout, const QString& text, const QString& description);

protected slots:
    void executeAction() override;

private slots:
    virtual void updateState();

private:
    int m_layout;
};
