// Packs a script source of the installation into the binary script file that the program runs:
//     kyscriptpack <target.ksb> <prelude> <source>
// The script's code is the prelude (code that sets what the source leaves open), a line feed and
// the source's text.
#include "general/kyscript.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: kyscriptpack <target.ksb> <prelude> <source>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[3]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kyscriptpack: cannot read %s\n", argv[3]);
        return 1;
    }
    KyScript script;
    script.setCode(QString::fromUtf8(argv[2]) + QLatin1Char('\n') + QString::fromUtf8(source.readAll()));
    const unsigned int error = script.saveToFile(QString::fromLocal8Bit(argv[1]), KyScript::KAVScriptFile);
    if (error != 0) {
        std::fprintf(stderr, "kyscriptpack: cannot write %s (error 0x%x)\n", argv[1], error);
        return 1;
    }
    return 0;
}
