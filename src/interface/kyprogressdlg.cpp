#include "interface/kyprogressdlg.h"

#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

struct KyProgressDlg::Private
{
    QLabel* info = nullptr;
    QLabel* estimate = nullptr;
    QLabel* elapsed = nullptr;
    QProgressBar* bar = nullptr;
    QCheckBox* closeCheck = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* minimize = nullptr;
    int accumulated = 0;
    int interval = 0;
    QElapsedTimer steadyClock;
    std::function<qint64()> clock;
    qint64 clockStart = 0;
    qint64 lastTimeUpdate = 0;
    bool cancellable = false;
    bool showEstimate = false;
    bool showElapsed = false;
    bool showCloseCheck = false;
    bool finished = false;
    QPointer<QScrollArea> additional;
    QTimer* busyTimer = nullptr;

    // The step state. The bar shows it, except in busy mode (total 0), where the toolkit's
    // indicator runs and the value is the dialog's own tick count. The toolkit's initial range
    // until the first total.
    int total = 100;
    int value = 0;
    int refreshTimer = 0;
};

// Set while stepProgress or setProgress lets events through: a step that arrives from one of
// those events must not process them again.
static bool kyProgressDlgProcessing = false;

// The time texts: coarse for the estimate, full (down to the seconds) for the elapsed time.
static QString kyProgressDlgFormatTime(qint64 ms, bool full)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("KyProgressDlg", text); };
    const qint64 s = ms / 1000;
    if (s < 60)
        return tr(" %1 seconds").arg(s);
    if (s < 120)
        return tr(" 1 minute %1 seconds").arg(s % 60);
    if (s < 3600)
        return full ? tr(" %1 minutes %2 seconds").arg(s / 60).arg(s % 60) : tr(" %1 minutes").arg(s / 60);
    if (s < 7200)
        return full ? tr(" 1 hour %1 minutes %2 seconds").arg(s / 60 - 60).arg(s % 60)
                    : tr(" 1 hour %1 minutes").arg(s / 60 - 60);
    return full ? tr(" %1 hours %2 minutes %3 seconds").arg(s / 3600).arg((s % 3600) / 60).arg(s % 60)
                : tr(" %1 hours").arg(s / 3600);
}

KyProgressDlg::KyProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("progress"));
    setModal(true);
    setSizeGripEnabled(false);

    d->info = new QLabel(this);
    d->bar = new QProgressBar(this);
    d->estimate = new QLabel(this);
    d->elapsed = new QLabel(this);
    d->closeCheck = new QCheckBox(tr("C&lose this dialog when completed"), this);
    d->cancel = new QPushButton(tr("&Cancel"), this);
    d->minimize = new QPushButton(tr("&Minimize"), this);
    d->ok = new QPushButton(tr("&Ok"), this);
    d->ok->hide();
    d->busyTimer = new QTimer(this);
    d->busyTimer->setObjectName(QStringLiteral("busyIndicatorTimer"));
    d->steadyClock.start();

    connect(d->busyTimer, &QTimer::timeout, this, &KyProgressDlg::step);
    connect(d->cancel, &QPushButton::clicked, this, &KyProgressDlg::cancelClicked);
    connect(d->minimize, &QPushButton::clicked, this, &KyProgressDlg::minimizeClicked);
    connect(d->ok, &QPushButton::clicked, this, &KyProgressDlg::finish);
    reset();
    updateLayout();
}

KyProgressDlg::~KyProgressDlg() = default;

QString KyProgressDlg::getLabelText() const
{
    return d->info->text();
}

int KyProgressDlg::getTotalSteps() const
{
    return d->total;
}

int KyProgressDlg::getProgress() const
{
    return d->value;
}

bool KyProgressDlg::isCancelEnabled() const
{
    return d->cancellable;
}

bool KyProgressDlg::isCloseOnFinish() const
{
    return d->closeCheck->isChecked();
}

bool KyProgressDlg::isFinished() const
{
    return d->finished;
}

void KyProgressDlg::setClock(std::function<qint64()> clock)
{
    d->clock = std::move(clock);
    d->clockStart = d->clock ? d->clock() : d->steadyClock.elapsed();
}

qint64 KyProgressDlg::elapsed() const
{
    return (d->clock ? d->clock() : d->steadyClock.elapsed()) - d->clockStart;
}

void KyProgressDlg::setLabelText(const QString& lbl)
{
    d->info->setText(lbl);
}

void KyProgressDlg::setTotalSteps(int totalSteps)
{
    const int total = qMax(0, totalSteps);
    d->bar->setTextVisible(total >= 1);
    d->total = total;
    d->value = 0;
    // Steps gathered for the run before must not move this run's bar.
    d->accumulated = 0;
    d->bar->setRange(0, total);
    d->bar->setValue(0);
    d->interval = total / 200;
    d->clockStart = d->clock ? d->clock() : d->steadyClock.elapsed();
    d->lastTimeUpdate = 0;
    if (d->refreshTimer)
        killTimer(d->refreshTimer);
    d->refreshTimer = startTimer(1000);
}

void KyProgressDlg::stepProgress(int steps)
{
    if (d->total <= 0)
        return;
    // A negative count leaves the bar where it is.
    if (steps > 0)
        d->accumulated += steps;
    if (d->accumulated > d->interval) {
        updateProgressBar(d->value + d->accumulated);
        d->accumulated = 0;
    }
    processPendingEvents();
}

void KyProgressDlg::setProgress(int steps)
{
    updateProgressBar(steps);
    processPendingEvents();
}

void KyProgressDlg::processPendingEvents()
{
    if (kyProgressDlgProcessing)
        return;
    kyProgressDlgProcessing = true;
    QCoreApplication::processEvents();
    kyProgressDlgProcessing = false;
}

void KyProgressDlg::updateProgressBar(int steps)
{
    if (d->total > 0) {
        if (steps < 0)
            return;
        const int done = qMin(steps, d->total);
        updateTimeDisplay(done);
        d->value = done;
        d->bar->setValue(done);
        return;
    }
    // Busy mode: the toolkit's indicator runs by itself; the dialog's own count wraps past the
    // bar's width.
    const int h = KyStyle::metric(KyStyle::ButtonHeight, this);
    if (++d->value > d->bar->width() + 2 * h)
        d->value = 0;
}

void KyProgressDlg::updateTimeDisplay(int done)
{
    if (!d->showEstimate && !d->showElapsed)
        return;
    if (done < 1)
        return;
    const qint64 t = elapsed();
    if (t - d->lastTimeUpdate < 1000)
        return;
    d->lastTimeUpdate = t;
    // In floating point, so long runs with many steps do not overflow; the estimate keeps single
    // precision, truncated to whole milliseconds.
    const qint64 remaining = qint64(float(double(d->total - done) * double(t) / double(done)));
    d->estimate->setText(tr("Estimated Time Remaining: ") + kyProgressDlgFormatTime(remaining, false));
    d->elapsed->setText(tr("Elapsed Time: ") + kyProgressDlgFormatTime(t, true));
}

void KyProgressDlg::setCloseOnFinish(bool onOff)
{
    d->closeCheck->setChecked(onOff);
}

void KyProgressDlg::enableCancel(bool onOff)
{
    d->cancellable = onOff;
}

void KyProgressDlg::enableCloseCheckbox(bool onOff)
{
    d->showCloseCheck = onOff;
}

void KyProgressDlg::enableTimeElapsed(bool onOff)
{
    if (d->showElapsed == onOff)
        return;
    d->showElapsed = onOff;
    updateLayout();
}

void KyProgressDlg::enableTimeEstimate(bool onOff)
{
    if (d->showEstimate == onOff)
        return;
    d->showEstimate = onOff;
    updateLayout();
}

void KyProgressDlg::setAdditionalInfoWidget(QScrollArea* additionalInfo)
{
    if (additionalInfo == d->additional)
        return;
    delete d->additional.data();
    d->additional = additionalInfo;
    if (additionalInfo) {
        additionalInfo->setParent(this);
        additionalInfo->move(0, 0);
    }
}

QScrollArea* KyProgressDlg::getAdditionalInfoWidget() const
{
    return d->additional;
}

void KyProgressDlg::step()
{
    if (d->total == 0)
        updateProgressBar(1);
}

void KyProgressDlg::reset()
{
    d->accumulated = 0;
    d->value = 0;
    d->bar->setValue(0);
    d->estimate->setText(tr("Estimated Time Remaining: "));
    d->elapsed->setText(tr("Elapsed Time: "));
}

void KyProgressDlg::start()
{
    // A run started while the finished state still waits for Ok must not show "Finished." and a
    // full bar over work that is running.
    if (d->finished) {
        d->finished = false;
        d->ok->hide();
        // Nothing of the new run has stepped yet; a run without a total of its own starts from
        // an empty bar, not the finished one.
        d->value = 0;
        d->bar->setValue(0);
        d->bar->setTextVisible(d->total >= 1);
    }
    show();
    updateLayout();
    if (d->total == 0)
        d->busyTimer->start(5);
}

void KyProgressDlg::finish()
{
    QCoreApplication::processEvents();
    if (d->refreshTimer) {
        killTimer(d->refreshTimer);
        d->refreshTimer = 0;
    }
    d->busyTimer->stop();
    reset();
    if (d->closeCheck->isChecked()) {
        d->finished = false;
        d->closeCheck->setChecked(false);
        d->bar->setTextVisible(true);
        hide();
        return;
    }
    // The finished state's texts are set here, once, and not by every later layout: a new run
    // may set its info text and total while this state still waits, before its start().
    d->finished = true;
    d->closeCheck->setChecked(true);
    d->info->setText(QStringLiteral("Finished."));
    d->total = 100;
    d->value = 100;
    d->bar->setRange(0, 100);
    d->bar->setValue(100);
    d->bar->setTextVisible(false);
    updateLayout();
}

// By hand, from the style's margin m and button height h: rows of height h (the extra widget up
// to 80 pixels) m apart, 250 pixels wide.
void KyProgressDlg::updateLayout()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int h = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int w = 250 - 2 * m;
    int y = m;

    d->info->setGeometry(m, y, w, h);
    d->info->show();
    y += h + m;

    d->bar->setGeometry(m, y, w, h);
    y += h + m;

    for (auto [label, on] : {std::pair{d->elapsed, d->showElapsed}, std::pair{d->estimate, d->showEstimate}}) {
        if (on && !d->finished) {
            label->setGeometry(m, y, w, h);
            label->show();
            y += h + m;
        } else {
            label->hide();
        }
    }

    if (d->additional) {
        const int height = qMin(d->additional->height(), 80);
        d->additional->setGeometry(m, y, w, height);
        d->additional->show();
        y += height + m;
    }

    if (d->showCloseCheck && !d->finished) {
        d->closeCheck->setGeometry(m, y, w, h);
        d->closeCheck->show();
        y += h + m;
    } else {
        // A run without the visible box always closes at its end.
        d->closeCheck->hide();
        d->closeCheck->setChecked(true);
    }

    d->minimize->setGeometry(m, y, 80, h);
    d->minimize->setVisible(!d->finished);
    d->cancel->setGeometry(170 - m, y, 80, h);
    d->cancel->setVisible(d->cancellable && !d->finished);
    d->ok->setGeometry(170 - m, y, 80, h);
    d->ok->setVisible(d->finished);

    setFixedSize(250, y + h + m);
}

void KyProgressDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == d->refreshTimer) {
        if (isVisible())
            updateProgressBar(d->value);
        return;
    }
    QDialog::timerEvent(event);
}

void KyProgressDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape cancels, once; it never closes the dialog.
        if (!d->cancel->isHidden())
            cancelClicked();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KyProgressDlg::cancelClicked()
{
    d->cancel->hide();
    emit canceled();
}

void KyProgressDlg::minimizeClicked()
{
    if (QWidget* parent = parentWidget())
        parent->window()->showMinimized();
}
