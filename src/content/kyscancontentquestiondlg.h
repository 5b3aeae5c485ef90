#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

// Asks whether to scan the mapped folders for new content now. Its check box feeds the caller's
// "do not ask again" setting; the dialog itself reads and writes no setting.
class KYCORE_EXPORT KyScanContentQuestionDlg : public QDialog
{
    Q_OBJECT

public:
    KyScanContentQuestionDlg(QWidget* parent, bool dontShowChecked);
    ~KyScanContentQuestionDlg() override;

    // The check box's state, also after the user answered No.
    bool dontShowAgain() const;

public slots:
    // Puts the question and asks it modally through the message service, so that a core without
    // an interface, or a run with queued answers, never waits on it: 1 for Yes, 0 for No,
    // Escape or closing.
    int exec() override;

private:
    void fitSize();

    struct Private;
    Private* d;
};
