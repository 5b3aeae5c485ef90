#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

#include <memory>

// The toggle of one view tool: on while its tool is the viewport manager's active tool, and
// switching it on makes the tool active.
class KYCORE_EXPORT KyViewToolAction : public KyAction
{
    Q_OBJECT
public:
    ~KyViewToolAction() override;

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;
    QString getDefaultToolBar() const override;

protected:
    explicit KyViewToolAction(const char* toolClassName);

protected slots:
    void toggleAction(bool onOff) override;

private slots:
    void toolActivated();
    void toolDeactivated();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
