// A program that shows a property list with two float properties labelled "Scale", for a
// window-system client to drag. It prints one line
//     ready press=<x>,<y> hold=<x>,<y> open=<x>,<y> steps=<n>
// with the screen point in the middle of the editor's bar, the point the spinner drag holds the
// pointer at, a point of the editor outside its bar (-1,-1 when the bar covers it all) and the
// undo steps so far. A settings dialog that opens prints
//     dialog type=<type> title=<caption> name=<name edit text>
// and is cancelled. Each line it reads is a command: "state" prints
//     state a=<value> b=<value> steps=<n> caption=<undo caption> scale=<drag step>
// and "undo" undoes one step and prints the state. It ends when its standard input closes.
#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "interface/kyfloatpropertyslider.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kypropertydlg.h"
#include "interface/kypropertylistview.h"
#include "base/kymessageservice.h"
#include "properties/kyfloatproperty.h"

#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kyteststyle.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace {

void kyPrintState(const KyFloatProperty& a, const KyFloatProperty& b, const KyFloatSlider* slider)
{
    std::printf("state a=%.9g b=%.9g steps=%d caption=%s scale=%.9g\n", a.getValue(), b.getValue(),
                kyUndoStack->getNumUndoItems(), qPrintable(kyUndoStack->getUndoCaption()),
                double(slider->getScaleFactor()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    if (KyTestHome::runInFreshHome(argc, argv, &status))
        return status;
    KyAppTestCore core;
    if (!core.init())
        return 2;
    auto* style = new KyTestStyle;
    style->setPixelMetric(KyStyle::PropertyControlHeight, 18);
    style->setPixelMetric(KyStyle::PropertyControlMargin, 4);
    style->setPixelMetric(KyStyle::SliderEndWidth, 10);
    QApplication::setStyle(style);

    KyFloatProperty a(QStringLiteral("Scale"), true, false, 1.0f);
    KyFloatProperty b(QStringLiteral("Scale"), true, false, 1.0f);
    a.setLabel(QStringLiteral("Scale"));
    b.setLabel(QStringLiteral("Scale"));
    QWidget window;
    window.setGeometry(100, 100, 401, 301);
    auto* layout = new QVBoxLayout(&window);
    auto* list = new KyPropertyListView(&window);
    layout->addWidget(list);
    if (!list->addProperty(&a) || !list->addProperty(&b))
        return 3;
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && clock.elapsed() < 20000) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    QApplication::processEvents();
    auto* editor = list->findChild<KyFloatPropertyWgt*>();
    if (!editor || editor->getNumProperties() != 2 || !editor->isVisible())
        return 4;
    const KyFloatPropertySlider* slider = editor->getSlider();
    const QPoint press = slider->mapToGlobal(slider->getSliderRect().center());
    const QPoint hold((window.width() - 1) / 2, (window.height() - 1) / 2);
    QPoint open(-1, -1);
    for (int y = 0; y < editor->height() && open.x() < 0; ++y)
        for (int x = 0; x < editor->width() && open.x() < 0; ++x)
            if (!editor->childAt(x, y))
                open = editor->mapToGlobal(QPoint(x, y));
    std::printf("ready press=%d,%d hold=%d,%d open=%d,%d steps=%d\n", press.x(), press.y(), hold.x(), hold.y(),
                open.x(), open.y(), kyUndoStack->getNumUndoItems());
    std::fflush(stdout);

    // The editor's options run the real modal dialog, which reports itself and is cancelled.
    KyMessageService::setInteractive(true);
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &window, [&]() {
        auto* dialog = qobject_cast<KyPropertyDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("PropName"));
        std::printf("dialog type=%d title=%s name=%s\n", int(dialog->getType()), qPrintable(dialog->windowTitle()),
                    name ? qPrintable(name->text()) : "");
        std::fflush(stdout);
        static_cast<QDialog*>(dialog)->reject();
    });
    watch.start();

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&]() {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, int(got));
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "undo")
                kyUndoStack->undo();
            kyPrintState(a, b, slider);
        }
    });
    return QApplication::exec();
}
