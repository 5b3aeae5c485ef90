#pragma once

#include "actions/kysavefilteraction.h"

// Saves a Puppeteer preset from the menus; named after the filter, so it reads as the filter does.
class KyPuppeteerFilterAction : public KySaveFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerFilterAction();
    ~KyPuppeteerFilterAction() override;

protected:
    void setAccel(const QKeySequence& key) override;
};
