#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

class QScrollArea;

// The one window in which long operations show their progress: an information line, the bar (a
// busy indicator when the run has no length), the elapsed and the estimated remaining time, an
// extra widget of the operation, a close-when-completed check box and the buttons Minimize,
// Cancel and Ok. The application object drives it from its nested progress functions; the
// dialog lays its rows out by hand from the style's margin and button height, always 250 pixels
// wide.
//
// Its public slots are its script interface. It adds no virtual operations of its own.
class KYCORE_EXPORT KyProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit KyProgressDlg(QWidget* parent = nullptr);
    ~KyProgressDlg() override;

    QString getLabelText() const;
    int getTotalSteps() const;
    // In busy mode the position of the indicator.
    int getProgress() const;
    bool isCancelEnabled() const;
    bool isCloseOnFinish() const;
    // The finished state: "Finished." and Ok, waiting for the user.
    bool isFinished() const;

    // The milliseconds the elapsed time is measured with; an empty function puts the steady clock
    // back.
    void setClock(std::function<qint64()> clock);

public slots:
    void setLabelText(const QString& lbl);
    // A negative total is 0, the busy indicator; restarts the clock.
    void setTotalSteps(int totalSteps);
    // Both let the application's pending events through (once: not again from inside them), so
    // the window paints and Cancel answers during work on this thread. The bar moves about 200
    // times per run at most.
    void stepProgress(int steps);
    void setProgress(int steps);
    void setCloseOnFinish(bool onOff);
    // These two take effect at the next start().
    void enableCancel(bool onOff);
    void enableCloseCheckbox(bool onOff);
    void enableTimeElapsed(bool onOff);
    void enableTimeEstimate(bool onOff);
    // The dialog takes the widget over and deletes the one it held before.
    void setAdditionalInfoWidget(QScrollArea* additionalInfo);
    QScrollArea* getAdditionalInfoWidget() const;
    void step();
    void reset();
    void start();
    // Hides the dialog, or shows the finished state when the close check box is clear; Ok then
    // calls this again.
    void finish();

signals:
    void canceled();

protected:
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void cancelClicked();
    void minimizeClicked();

private:
    void updateLayout();
    void updateProgressBar(int steps);
    void updateTimeDisplay(int done);
    void processPendingEvents();
    qint64 elapsed() const;

    struct Private;
    std::unique_ptr<Private> d;
};
