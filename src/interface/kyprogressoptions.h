/*
 * Gathers the settings of a progress run in one copyable value with plain getters and setters. A
 * setter changes only the stored value and tells nobody, so changes count only if made before the
 * options are read.
 */
#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

class QScrollArea;

// The options of one progress run, handed by an operation to KyApp::startProgress. The extra
// widget, when there is one, belongs to the progress dialog once the run starts.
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
    void setCancellable(bool cancellable) { m_cancellable = cancellable; }
    QScrollArea* getAdditionalInfoWidget() const { return m_additionalInfoWidget; }
    void setAdditionalInfoWidget(QScrollArea* widget) { m_additionalInfoWidget = widget; }
    bool showCloseCheckbox() const { return m_showCloseCheckbox; }
    void setShowCloseCheckbox(bool show) { m_showCloseCheckbox = show; }
    bool closeOnFinish() const { return m_closeOnFinish; }
    void setCloseOnFinish(bool close) { m_closeOnFinish = close; }
    bool showTimeElapsed() const { return m_showTimeElapsed; }
    void setShowTimeElapsed(bool show) { m_showTimeElapsed = show; }
    bool showTimeEstimate() const { return m_showTimeEstimate; }
    void setShowTimeEstimate(bool show) { m_showTimeEstimate = show; }

private:
    // Fixed by the constructor; unlike the other settings it has no setter.
    QString m_info;
    // Kept with its sign; KyProgressDlg::setTotalSteps is what turns a negative total into 0.
    int m_totalSteps;
    bool m_cancellable;
    // A bare pointer that this class does not delete. Copying the options copies the pointer, so
    // both copies name the same widget.
    QScrollArea* m_additionalInfoWidget;
    bool m_showCloseCheckbox;
    bool m_closeOnFinish;
    bool m_showTimeElapsed;
    bool m_showTimeEstimate;
};
