#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

#include <memory>

class QScrollArea;

// The dialog that shows the progress of long operations: a label, a bar (a busy indicator when the
// total is unknown), elapsed and remaining time, an optional widget of further information, a
// cancel button and a "close when done" choice.
class KYCORE_EXPORT KyProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit KyProgressDlg(QWidget* parent = nullptr);
    ~KyProgressDlg() override;

    QString getLabelText() const;
    int getTotalSteps() const;
    int getProgress() const;
    bool isCancelEnabled() const;
    bool isCloseOnFinish() const;
    bool isFinished() const;

public slots:
    void setLabelText(const QString& text);
    // 0 or less shows a busy indicator.
    void setTotalSteps(int steps);
    // Both let pending events through, so the dialog paints and its cancel button answers.
    void setProgress(int step);
    void stepProgress(int steps);
    void enableCancel(bool enable);
    void enableCloseCheckbox(bool enable);
    void setCloseOnFinish(bool close);
    void enableTimeElapsed(bool enable);
    void enableTimeEstimate(bool enable);
    // The dialog shows the widget but does not take it over.
    void setAdditionalInfoWidget(QScrollArea* widget);
    QScrollArea* getAdditionalInfoWidget() const;
    void start();
    // Closes the dialog, or keeps it open with a Close button when it is not to close when done.
    void finish();

signals:
    void canceled();

private slots:
    void buttonClicked();

private:
    void updateProgressDisplay();

    struct Private;
    std::unique_ptr<Private> d;
};
