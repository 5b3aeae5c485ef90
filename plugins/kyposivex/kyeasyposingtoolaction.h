#pragma once

#include "actions/kyviewtoolaction.h"

#include <QtGui/QKeySequence>

// The toggle of the Kinetrope tool, on Alt+Shift+P by default; its tool tip names its key.
class KyEasyPosingToolAction : public KyViewToolAction
{
    Q_OBJECT
public:
    // The default key as files and scripts know it: Alt, Shift and P in the older key numbers.
    static constexpr int defaultAccelCode = 0x00A00050;

    Q_INVOKABLE KyEasyPosingToolAction();
    ~KyEasyPosingToolAction() override;

    QKeySequence getDefaultAccel() const override;
    // A key number of the older form (Shift 0x00200000, Control 0x00400000, Alt 0x00800000 over
    // the key) as the toolkit's key.
    static QKeySequence fromAccelCode(int code);

protected:
    void setAccel(const QKeySequence& key) override;
};
