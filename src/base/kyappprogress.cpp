// Progress reporting of the application: nested levels, of which one owns the step count.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "interface/kyprogressdlg.h"
#include "interface/kyprogressoptions.h"
#include "interface/kysplashscreen.h"

void KyApp::startProgress(const QString& info, int totalSteps, bool cancellable, bool showTimeElapsed)
{
    KyProgressOptions options(info, totalSteps, cancellable, nullptr, false, true, showTimeElapsed,
                              false);
    startProgress(options);
}

// A slave core never runs, yet the program that drives it follows its progress through the
// signals; it has no dialog to show.
void KyApp::startProgress(KyProgressOptions& options)
{
    // finishProgress() makes the same test, so a start and finish pair made before the application
    // runs is skipped as a whole and the depth stays balanced.
    if (d->runState != KyAppRunning && !d->slave)
        return;
    // A level is counted even with no steps, no dialog or progress disabled, so each call that
    // gets here needs its own finishProgress().
    ++d->progressDepth;

    if (!options.getInfo().isEmpty()) {
        if (d->progressDlg)
            d->progressDlg->setLabelText(options.getInfo());
        log(options.getInfo());
    }

    // The first level with a non-zero total becomes the owner and stays it until it finishes. With
    // totals 0, 50 and 10 nested in that order, level 2 owns the count and the 10 of level 3 is
    // ignored.
    if (options.getTotalSteps() != 0 && d->progressOwner == 0) {
        // A negative total still makes this level the owner, with a total of 0. The options belong
        // to the caller, who sees the changed value.
        if (options.getTotalSteps() < 0)
            options.setTotalSteps(0);
        d->progressOwner = d->progressDepth;
        d->progressCurrent = 0;
        d->progressTotal = options.getTotalSteps();
        // Signalled before the dialog lets pending events through, so that steps already posted
        // by another thread are reported after the start, not before it.
        emit progressStarting(d->progressTotal);
        if (d->progressDlg) {
            d->progressDlg->setTotalSteps(d->progressTotal);
            d->progressDlg->setProgress(0);
        }
    }

    if (d->progressDepth == 1) {
        // Cleared only by the outermost level, so a cancellation during one nested task is still
        // seen by those that follow it.
        d->progressCancelled = false;
        if (d->progressDlg) {
            KyProgressDlg* dlg = d->progressDlg;
            dlg->enableCancel(options.isCancellable());
            dlg->enableCloseCheckbox(options.showCloseCheckbox());
            dlg->setCloseOnFinish(options.closeOnFinish());
            dlg->enableTimeElapsed(options.showTimeElapsed());
            dlg->enableTimeEstimate(options.showTimeEstimate());
            dlg->setAdditionalInfoWidget(options.getAdditionalInfoWidget());
            // A text that isn't empty was already set above; this removes the one left by the
            // previous run.
            if (options.getInfo().isEmpty())
                dlg->setLabelText(QString());
            if (d->progressEnabled) {
                // The focus goes back to this widget when the last level finishes. The connection
                // drops the pointer if the widget is destroyed in the meantime.
                d->focusWidget = focusWidget();
                if (d->focusWidget)
                    connect(d->focusWidget.data(), &QObject::destroyed, this, &KyApp::clearFocusWidget);
                dlg->start();
            }
        }
    }
}

void KyApp::stepProgress(int numSteps)
{
    // Steps count only while the owning level is the innermost one. With owner 2 and depth 3,
    // steps are dropped until level 3 finishes.
    if (!d->progressEnabled || d->progressDepth < 1 || d->progressDepth != d->progressOwner)
        return;
    if (d->progressDlg)
        d->progressDlg->stepProgress(numSteps);
    // Limited to the total: at 95 of 100, a call with 10 gives 100, and the signal carries that
    // limited value.
    d->progressCurrent = qMin(d->progressCurrent + numSteps, d->progressTotal);
    emit progressUpdate(d->progressCurrent);
}

void KyApp::updateProgress(int step)
{
    if (!d->progressEnabled || d->progressDepth < 1 || d->progressDepth != d->progressOwner)
        return;
    const int value = qMin(step, d->progressTotal);
    if (d->progressDlg)
        d->progressDlg->setProgress(value);
    d->progressCurrent = value;
    emit progressUpdate(value);
}

void KyApp::finishProgress()
{
    if (d->runState != KyAppRunning && !d->slave)
        return;
    // A surplus call is reported and the depth put back to 0, so the next start is again the
    // outermost level.
    if (--d->progressDepth < 0) {
        qWarning("Unmatched call to KyApp::finishProgress()");
        d->progressDepth = 0;
    }
    // With owner 2, going from depth 3 to 2 keeps the count, and going from 2 to 1 releases it and
    // signals the end. An owner of 0 is never above the depth, so levels without steps end
    // silently.
    if (d->progressOwner > d->progressDepth) {
        d->progressOwner = 0;
        emit progressFinished();
    }
    if (d->progressDepth < 1 && d->progressDlg) {
        d->progressDlg->finish();
        if (d->focusWidget) {
            // Disconnected before the pointer is dropped; otherwise the later destruction of this
            // widget could clear the one remembered by a newer progress.
            disconnect(d->focusWidget.data(), &QObject::destroyed, this, &KyApp::clearFocusWidget);
            d->focusWidget->setFocus();
            d->focusWidget = nullptr;
        }
    }
}

void KyApp::pauseProgress()
{
    // Only the windows are hidden. Depth, owner and step count stay, so steps go on being counted
    // during a pause.
    if (d->progressDepth < 1)
        return;
    if (d->splash)
        d->splash->hide();
    if (d->progressDlg)
        d->progressDlg->hide();
}

void KyApp::resumeProgress()
{
    if (d->progressDepth < 1)
        return;
    if (d->splash)
        d->splash->show();
    if (d->progressDlg && d->progressEnabled)
        d->progressDlg->show();
}

void KyApp::cancelProgress()
{
    // Nothing is stopped here: the running task has to ask progressIsCancelled() or follow the
    // signal, and still has to finish its levels.
    d->progressCancelled = true;
    if (d->progressDlg)
        d->progressDlg->setLabelText(tr("Canceling, please wait..."));
    emit progressCancelled();
}

bool KyApp::progressIsActive() const
{
    return d->progressDepth >= 1;
}

bool KyApp::progressIsCancelled() const
{
    // Stays true after the last level has finished, until the next outermost start resets it.
    return d->progressCancelled;
}

void KyApp::enableProgress(bool enable)
{
    // Levels are still counted while disabled, but steps are dropped and the dialog is neither
    // started nor shown again by resumeProgress().
    d->progressEnabled = enable;
}

bool KyApp::isProgressEnabled() const
{
    return d->progressEnabled;
}

QScrollArea* KyApp::getProgressInfoWidget() const
{
    return d->progressDlg ? d->progressDlg->getAdditionalInfoWidget() : nullptr;
}

void KyApp::clearFocusWidget()
{
    d->focusWidget = nullptr;
}
