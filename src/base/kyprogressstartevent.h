#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>
#include <QtCore/QString>

// Starts a level of progress from any thread (the application's startProgress on the GUI thread).
class KYCORE_EXPORT KyProgressStartEvent : public QEvent
{
public:
    enum { Type = 1006 };

    KyProgressStartEvent(const QString& label, int totalSteps, bool cancellable,
                         bool showTimeElapsed);
    ~KyProgressStartEvent() override;

    QString getLabel() const { return m_label; }
    int getTotalSteps() const { return m_totalSteps; }
    bool isCancellable() const { return m_cancellable; }
    bool enableTimeElapsed() const { return m_showTimeElapsed; }

private:
    QString m_label;
    int m_totalSteps;
    bool m_cancellable;
    bool m_showTimeElapsed;
};
