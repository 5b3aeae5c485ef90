#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;

// "There are new Tutorials available": shown once for the scripts that arrived since the last
// start, when the list question is switched off.
class KyStartupNewContentQuestionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit KyStartupNewContentQuestionDlg(QWidget* parent);
    ~KyStartupNewContentQuestionDlg() override;

public slots:
    // Accepted, the tutorials folder is shown; either way the check box is remembered.
    void done(int r) override;

private:
    QCheckBox* m_dontShow;
};
