// Compiles a style definition source into the compiled style file the program reads:
//     kystylecompile <source.ksx> <target.style>
// The source's warnings go to the standard error (the report of what the source leaves undefined
// does not); the exit status is 0 when the file was written, 1 otherwise, with the compiler's code
// on the standard error.
#include "style/kystyle.h"

#include <QtGui/QGuiApplication>

#include <csignal>
#include <cstdio>

namespace {

void kyWarningsOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(kyWarningsOnly);
    // A write beyond the file-size limit then fails as a write, so the old file stays, instead of
    // ending the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kystylecompile <source.ksx> <target.style>\n");
        return 2;
    }
    const unsigned int error =
        KyStyle::compileStyleDefinition(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (error != 0) {
        std::fprintf(stderr, "kystylecompile: cannot compile %s into %s (error 0x%x)\n", argv[1], argv[2], error);
        return 1;
    }
    return 0;
}
