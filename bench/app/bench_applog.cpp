// A quiet log line through the application object against what a log line was before lines
// reached the file within a second: the same text appended to a buffer that is written to the
// same file whenever it holds more than 512 characters. A quiet line only has its text looked at
// for the words of a failure and the buffer's age read beside that (target: at most 1.5).
#include "kybenchpeers.h"

#include "base/kyapp.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdlib>

namespace {

constexpr int kyLines = 200000;

QString kyLogLine(int i)
{
    return QStringLiteral("Loaded image /content/Runtime/textures/skin_%1.jpg").arg(i % 100);
}

void BM_AppLogQuietLine(benchmark::State& state)
{
    QStringList lines;
    for (int i = 0; i < kyLines; ++i)
        lines << kyLogLine(i);
    for (auto _ : state) {
        for (const QString& line : std::as_const(lines))
            kyApp->log(line);
        kyApp->flushLogBuffer();
    }
    state.SetItemsProcessed(state.iterations() * kyLines);
}

void BM_GatheredLogLine(benchmark::State& state)
{
    QStringList lines;
    for (int i = 0; i < kyLines; ++i)
        lines << kyLogLine(i);
    const QString path = kyApp->getHomePath() + QStringLiteral("/log.txt");
    QString buffer;
    const auto flush = [&]() {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            file.write(buffer.toUtf8());
        buffer.clear();
    };
    for (auto _ : state) {
        for (const QString& line : std::as_const(lines)) {
            buffer += line;
            buffer += QLatin1Char('\n');
            if (buffer.size() > 512)
                flush();
        }
        flush();
    }
    state.SetItemsProcessed(state.iterations() * kyLines);
}

} // namespace

BENCHMARK(BM_GatheredLogLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppLogQuietLine)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    QTemporaryDir config;
    if (!home.isValid() || !config.isValid())
        return 1;
    qputenv("KAVSTUDIO", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    KyApp app(appArgc, appArgv, false, true);
    if (!app.init(false, QString()))
        return 1;
    return kyBenchRunWithPeers(argc, argv, {{"BM_AppLogQuietLine", "BM_GatheredLogLine"}});
}
