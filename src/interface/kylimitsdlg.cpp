/*
 * Puts one question with two buttons and a check box, and keeps the answer in two flags. Both
 * buttons end in the accept() and reject() overrides, which fill the flags; callers read them
 * after exec() has returned.
 */
#include "interface/kylimitsdlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

struct KyLimitsDlg::Private
{
    bool turnOff = false;
    bool remember = false;
    QLabel* label = nullptr;
    QCheckBox* rememberBox = nullptr;
};

// The active modal widget becomes the parent, so the question stays above a dialog that is already
// open.
KyLimitsDlg::KyLimitsDlg()
    : QDialog(QApplication::activeModalWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      d(std::make_unique<Private>())
{
    setWindowTitle(tr("Pose outside of limits"));
    // The size is fixed because the children below are placed at fixed positions, without a
    // layout.
    setFixedSize(400, 100);
    d->label = new QLabel(tr("The pose you are applying contains values that are outside the limits for the current "
                             "item. Would you like to turn the limits off to apply the pose as it was created, or "
                             "leave the limits on?"),
                          this);
    d->label->setGeometry(5, 5, 390, 60);
    d->label->setAlignment(Qt::AlignCenter);
    d->label->setWordWrap(true);
    d->rememberBox = new QCheckBox(tr("Remember my preference"), this);
    d->rememberBox->setGeometry(5, 70, 160, 20);
    auto* turnOff = new QPushButton(tr("Turn off limits"), this);
    turnOff->setGeometry(180, 70, 100, 20);
    auto* leaveOn = new QPushButton(tr("Leave limits on"), this);
    leaveOn->setGeometry(290, 70, 100, 20);
    connect(turnOff, &QPushButton::clicked, this, &KyLimitsDlg::accept);
    connect(leaveOn, &QPushButton::clicked, this, &KyLimitsDlg::reject);
}

KyLimitsDlg::~KyLimitsDlg() = default;

bool KyLimitsDlg::getTurnOffLimits() const
{
    return d->turnOff;
}

bool KyLimitsDlg::getRemember() const
{
    return d->remember;
}

void KyLimitsDlg::accept()
{
    QDialog::accept();
    d->turnOff = true;
    d->remember = d->rememberBox->isChecked();
}

// Escape also ends here, so it counts as leaving the limits on.
void KyLimitsDlg::reject()
{
    QDialog::reject();
    d->turnOff = false;
    // The box is read for this answer too, so either preference can be remembered.
    d->remember = d->rememberBox->isChecked();
}
