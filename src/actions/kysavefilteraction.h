#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

#include <memory>

// Saves through one save filter, found by its class name, which asks for its own file.
class KYCORE_EXPORT KySaveFilterAction : public KyAction
{
    Q_OBJECT
public:
    ~KySaveFilterAction() override;

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;

protected:
    explicit KySaveFilterAction(const char* filterClassName);

protected slots:
    void executeAction() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
