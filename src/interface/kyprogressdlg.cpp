#include "interface/kyprogressdlg.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

struct KyProgressDlg::Private
{
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* elapsed = nullptr;
    QLabel* estimate = nullptr;
    QCheckBox* closeCheck = nullptr;
    QPushButton* button = nullptr;
    QVBoxLayout* layout = nullptr;
    QPointer<QScrollArea> info;
    QElapsedTimer clock;
    int total = 0;
    int progress = 0;
    bool finished = false;
    bool processing = false;
};

// Elapsed and remaining times as h:mm:ss.
static QString kyProgressDlgTime(qint64 ms)
{
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

KyProgressDlg::KyProgressDlg(QWidget* parent) : QDialog(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowTitle(tr("Progress"));
    d->layout = new QVBoxLayout(this);
    d->label = new QLabel(this);
    d->label->setObjectName(QStringLiteral("ProgressLabel"));
    d->bar = new QProgressBar(this);
    d->elapsed = new QLabel(this);
    d->estimate = new QLabel(this);
    d->closeCheck = new QCheckBox(tr("Close this dialog when done"), this);
    d->closeCheck->setChecked(true);
    d->button = new QPushButton(tr("&Cancel"), this);
    connect(d->button, &QPushButton::clicked, this, &KyProgressDlg::buttonClicked);
    d->layout->addWidget(d->label);
    d->layout->addWidget(d->bar);
    d->layout->addWidget(d->elapsed);
    d->layout->addWidget(d->estimate);
    auto* row = new QHBoxLayout;
    row->addWidget(d->closeCheck);
    row->addStretch(1);
    row->addWidget(d->button);
    d->layout->addLayout(row);
    d->elapsed->hide();
    d->estimate->hide();
    d->closeCheck->hide();
    setMinimumWidth(360);
}

KyProgressDlg::~KyProgressDlg()
{
    // The information widget belongs to whoever handed it over.
    if (d->info)
        d->info->setParent(nullptr);
}

QString KyProgressDlg::getLabelText() const
{
    return d->label->text();
}

int KyProgressDlg::getTotalSteps() const
{
    return d->total;
}

int KyProgressDlg::getProgress() const
{
    return d->progress;
}

bool KyProgressDlg::isCancelEnabled() const
{
    return d->button->isEnabled();
}

bool KyProgressDlg::isCloseOnFinish() const
{
    return d->closeCheck->isChecked();
}

bool KyProgressDlg::isFinished() const
{
    return d->finished;
}

void KyProgressDlg::setLabelText(const QString& text)
{
    d->label->setText(text);
}

void KyProgressDlg::setTotalSteps(int steps)
{
    d->total = steps;
    if (steps <= 0)
        d->bar->setRange(0, 0);
    else
        d->bar->setRange(0, steps);
    updateProgressDisplay();
}

void KyProgressDlg::setProgress(int step)
{
    d->progress = step;
    updateProgressDisplay();
}

void KyProgressDlg::stepProgress(int steps)
{
    setProgress(d->progress + steps);
}

void KyProgressDlg::updateProgressDisplay()
{
    if (d->total > 0)
        d->bar->setValue(qBound(0, d->progress, d->total));
    const qint64 ms = d->clock.isValid() ? d->clock.elapsed() : 0;
    d->elapsed->setText(tr("Time elapsed: %1").arg(kyProgressDlgTime(ms)));
    if (d->total > 0 && d->progress > 0) {
        const qint64 left = ms * qMax(0, d->total - d->progress) / d->progress;
        d->estimate->setText(tr("Time remaining: %1").arg(kyProgressDlgTime(left)));
    } else {
        d->estimate->setText(tr("Time remaining: unknown"));
    }
    if (d->processing)
        return;
    d->processing = true;
    QCoreApplication::processEvents();
    d->processing = false;
}

void KyProgressDlg::enableCancel(bool enable)
{
    d->button->setEnabled(enable);
}

void KyProgressDlg::enableCloseCheckbox(bool enable)
{
    d->closeCheck->setVisible(enable);
}

void KyProgressDlg::setCloseOnFinish(bool close)
{
    d->closeCheck->setChecked(close);
}

void KyProgressDlg::enableTimeElapsed(bool enable)
{
    d->elapsed->setVisible(enable);
}

void KyProgressDlg::enableTimeEstimate(bool enable)
{
    d->estimate->setVisible(enable);
}

void KyProgressDlg::setAdditionalInfoWidget(QScrollArea* widget)
{
    if (d->info == widget)
        return;
    if (d->info) {
        d->layout->removeWidget(d->info);
        d->info->hide();
        d->info->setParent(nullptr);
    }
    d->info = widget;
    if (widget) {
        d->layout->insertWidget(2, widget);
        widget->show();
    }
}

QScrollArea* KyProgressDlg::getAdditionalInfoWidget() const
{
    return d->info;
}

void KyProgressDlg::start()
{
    d->finished = false;
    d->progress = 0;
    d->clock.start();
    d->button->setText(tr("&Cancel"));
    show();
    raise();
}

void KyProgressDlg::finish()
{
    d->finished = true;
    if (d->closeCheck->isChecked()) {
        hide();
        return;
    }
    d->button->setText(tr("&Close"));
    d->button->setEnabled(true);
}

void KyProgressDlg::buttonClicked()
{
    if (d->finished) {
        hide();
        return;
    }
    emit canceled();
}
