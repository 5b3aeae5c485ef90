/*
 * Turns step counts into a fraction for the host's callback. ProgressStarting has to come before
 * the updates, since it sets the total they are divided by: with 200 steps, update 50 reports
 * 0.25. ProgressFinished drops the callback, so the next operation needs setCallback again.
 */
#include "kybxprogressbar.h"

#include "kybxadapter.h"

KyBxProgressBar::KyBxProgressBar() : QObject(nullptr) {}

void KyBxProgressBar::setCallback(Callback callback)
{
    m_callback = callback;
}

KyBxProgressBar::Callback KyBxProgressBar::getCallback() const
{
    return m_callback;
}

void KyBxProgressBar::ProgressStarting(int totalSteps)
{
    m_totalSteps = totalSteps;
}

void KyBxProgressBar::ProgressUpdate(int steps)
{
    if (!m_callback)
        return;
    // A progress without steps reports its start: nothing divides by zero.
    const float fraction = m_totalSteps > 0 ? float(steps) / float(m_totalSteps) : 0.0f;
    Callback callback = m_callback;
    kyBxGuardVoid([&]() { callback(fraction); });
}

void KyBxProgressBar::ProgressFinished()
{
    m_callback = nullptr;
    m_totalSteps = 0;
}
