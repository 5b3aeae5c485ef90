#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;

// "Would you like to view a listing of installed tutorials": asked at every start unless its
// check box switched it off.
class KyStartupViewContentQuestionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit KyStartupViewContentQuestionDlg(QWidget* parent);
    ~KyStartupViewContentQuestionDlg() override;

public slots:
    // Accepted, the tutorial list runs first; either way the check box is remembered.
    void done(int r) override;

private:
    QCheckBox* m_dontShow;
};
