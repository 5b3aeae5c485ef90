#pragma once

#include <QtCore/QObject>

// Forwards the core's progress of one operation to the host's callback as a fraction 0..1; a
// finished or cancelled operation ends the reporting.
class KyBxProgressBar : public QObject
{
    Q_OBJECT
public:
    typedef void (*Callback)(float);

    KyBxProgressBar();
    void setCallback(Callback callback);
    Callback getCallback() const;

public slots:
    void ProgressStarting(int totalSteps);
    void ProgressUpdate(int steps);
    void ProgressFinished();

private:
    Callback m_callback = nullptr;
    int m_totalSteps = 0;
};
