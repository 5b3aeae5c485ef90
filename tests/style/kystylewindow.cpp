// A program on the core that installs the style of a definition named on its command line
// (default "Test") from the home folder that KAVSTUDIO names, and shows a push button without a
// label. It prints the button's centre on the screen as "x y", then runs until its standard input
// closes.
#include "base/kyapp.h"
#include "style/kystyle.h"
#include "kytestprogram.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>

int main(int argc, char** argv)
{
    KyApp app(argc, argv, false, true);
    if (!app.init(false, QString()))
        return 2;
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Test");
    auto* style = new KyStyle(name, nullptr);
    QApplication::setStyle(style);

    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* button = new QPushButton(&window);
    button->setGeometry(90, 80, 120, 40);
    window.show();
    for (int i = 0; i < 20; ++i)
        app.processEvents();
    const QPoint centre = button->mapToGlobal(button->rect().center());
    std::printf("%d %d %s\n", centre.x(), centre.y(), qPrintable(style->getStyleDefinition()));
    std::fflush(stdout);

    return KyTestProgram::execUntilInputCloses();
}
