#pragma once

#include "actions/kyaction.h"

class KyPropertiesPane;

// Toggles whether the Parameters pane gives hidden properties editors; its check mark follows the
// pane's flag however it changes.
class KyShowHiddenPropAction : public KyAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyShowHiddenPropAction();
    ~KyShowHiddenPropAction() override;

    QString getActionGroup() const override;
    void init() override;

protected slots:
    void executeAction() override;

protected:
    void setAccel(const QKeySequence& key) override;

private:
    static KyPropertiesPane* findPane(const char* step);
};
