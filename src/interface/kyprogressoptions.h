#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

class QScrollArea;

// The options of one start of progress reporting.
class KYCORE_EXPORT KyProgressOptions
{
public:
    KyProgressOptions(const QString& info, int totalSteps, bool cancellable,
                      QScrollArea* additionalInfoWidget, bool showCloseCheckbox, bool closeOnFinish,
                      bool showTimeElapsed, bool showTimeEstimate);

    QString getInfo() const { return m_info; }
    int getTotalSteps() const { return m_totalSteps; }
    void setTotalSteps(int steps) { m_totalSteps = steps; }
    bool isCancellable() const { return m_cancellable; }
    QScrollArea* getAdditionalInfoWidget() const { return m_additionalInfoWidget; }
    bool showCloseCheckbox() const { return m_showCloseCheckbox; }
    bool closeOnFinish() const { return m_closeOnFinish; }
    bool showTimeElapsed() const { return m_showTimeElapsed; }
    bool showTimeEstimate() const { return m_showTimeEstimate; }

private:
    QString m_info;
    int m_totalSteps;
    bool m_cancellable;
    QScrollArea* m_additionalInfoWidget;
    bool m_showCloseCheckbox;
    bool m_closeOnFinish;
    bool m_showTimeElapsed;
    bool m_showTimeEstimate;
};
