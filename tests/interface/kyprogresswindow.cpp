// A program that shows the progress dialog alone under the test style (margin 4, button height
// 20), without Cancel, for a window-system client to look at: "times" shows both time lines and
// the close check box. It prints the dialog's window id, then "escape" for each Escape that
// reaches the dialog, and runs until its standard input closes.
#include "interface/kyprogressdlg.h"
#include "kyteststyle.h"
#include "kytestprogram.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

class KyEscapeReporter : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            std::printf("escape\n");
            std::fflush(stdout);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto* style = new KyTestStyle;
    style->setPixelMetric(KyStyle::GeneralMargin, 4);
    style->setPixelMetric(KyStyle::ButtonHeight, 20);
    QApplication::setStyle(style);

    const bool times = argc > 1 && std::strcmp(argv[1], "times") == 0;
    KyProgressDlg dialog;
    dialog.enableCancel(false);
    dialog.enableCloseCheckbox(times);
    dialog.setCloseOnFinish(true);
    dialog.enableTimeElapsed(times);
    dialog.enableTimeEstimate(times);
    dialog.setLabelText(QStringLiteral("Working"));
    dialog.setTotalSteps(100);
    KyEscapeReporter reporter;
    dialog.installEventFilter(&reporter);
    dialog.start();
    app.processEvents();
    std::printf("%llu\n", static_cast<unsigned long long>(dialog.winId()));
    std::fflush(stdout);

    return KyTestProgram::execUntilInputCloses();
}
