#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

#include <memory>

// Shows and hides one pane, found by its class name once the panes exist; its check mark follows
// the pane however it is shown or hidden.
class KYCORE_EXPORT KyPaneAction : public KyAction
{
    Q_OBJECT
public:
    ~KyPaneAction() override;

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;
    void init() override;

public slots:
    QString getPaneClassName() const;

protected:
    explicit KyPaneAction(const char* paneClassName);

protected slots:
    void toggleAction(bool onOff) override;

private slots:
    void updateVisibility(bool onOff);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
