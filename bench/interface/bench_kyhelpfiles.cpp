// Reading the help files at start-up: 2 MB of help files read and parsed as the help manager
// reads them, against xmllint --noout over the same files timed in the same run (its processor
// time, measured on the child). Target: within 2 times of xmllint's time.
#include "kybenchpeers.h"

#include "interface/kyhelpfilereader.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kyBenchFiles = 8;
// A lower limit for each file: 8 × 256 KiB gives the 2 MB in total.
constexpr qsizetype kyBenchFileBytes = 256 * 1024;

struct KyBenchHelpFiles
{
    QTemporaryDir folder;
    std::vector<std::string> paths;
    qint64 bytes = 0;

    KyBenchHelpFiles()
    {
        for (int f = 0; f < kyBenchFiles; ++f) {
            QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KavStudioHelpMgr>\n";
            // The size is tested before an entry is added, so a file ends with a whole entry and
            // runs slightly past the limit.
            for (int i = 0; text.size() < kyBenchFileBytes; ++i) {
                // File and entry number together, as in Widget3_17, keep names from repeating
                // across the files, which are all read into the same tables.
                const QByteArray name = "Widget" + QByteArray::number(f) + "_" + QByteArray::number(i);
                text += " <HelpText Name=\"" + name + "\" Description=\"Title of " + name + "\">\n"
                        "  <ToolTip>Changes the " + name + " of the selected item</ToolTip>\n"
                        "  <StatusTip>Drag to change the value, or click to type one</StatusTip>\n"
                        "  <WhatsThis>&lt;b&gt;" + name + "&lt;/b&gt; sets how the item looks. See "
                        "&lt;a href=\"items/" + name + ".htm\"&gt;the page&lt;/a&gt;.</WhatsThis>\n"
                        " </HelpText>\n";
                // Entries 0, 50, 100 and so on are followed by a collection, so the reader meets
                // both kinds of element.
                if (i % 50 == 0)
                    text += " <HelpCollection Name=\"Guide" + name + "\"><NavigationPage Page=\"nav.htm\"/>"
                            "<HomePage Page=\"home.htm\"/></HelpCollection>\n";
            }
            text += "</KavStudioHelpMgr>\n";
            const QString path = folder.filePath(QStringLiteral("help%1.ksh").arg(f));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
            paths.push_back(path.toStdString());
            bytes += text.size();
        }
    }
};

// Built on first use and kept until the program ends, so both benchmarks read the same files from
// disk. The temporary folder is removed when the static object is destroyed.
const KyBenchHelpFiles& kyBenchHelpFiles()
{
    static const KyBenchHelpFiles files;
    return files;
}

// Processor time of all threads of this process; the time of child processes is not in it.
double kyBenchProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// User plus system time of the children that have ended and been waited for. It is a running
// total, so a caller takes the difference of two readings.
double kyBenchChildSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_ReadHelpFiles(benchmark::State& state)
{
    const KyBenchHelpFiles& files = kyBenchHelpFiles();
    for (auto _ : state) {
        const double start = kyBenchProcessSeconds();
        // Fresh tables for each pass, so no pass finds entries left by the one before. They are
        // destroyed after the iteration time is set, which keeps freeing them out of the
        // measurement.
        KyHelpFileReader::TextTable texts;
        KyHelpFileReader::CollectionTable collections;
        for (const std::string& path : files.paths) {
            QFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::ReadOnly) || !KyHelpFileReader(texts, collections).read(file.readAll()))
                state.SkipWithError("a help file did not read");
        }
        benchmark::DoNotOptimize(texts.size());
        state.SetIterationTime(kyBenchProcessSeconds() - start);
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
    // Items are bytes here too, so both rates show the same throughput.
    state.SetItemsProcessed(state.iterations() * files.bytes);
}

void BM_Xmllint(benchmark::State& state)
{
    const KyBenchHelpFiles& files = kyBenchHelpFiles();
    std::vector<char*> argv{const_cast<char*>("xmllint"), const_cast<char*>("--noout")};
    for (const std::string& path : files.paths)
        argv.push_back(const_cast<char*>(path.c_str()));
    // execvp needs the null pointer to find the end of the arguments. The path pointers stay valid
    // because the strings belong to the static file set.
    argv.push_back(nullptr);
    for (auto _ : state) {
        const double start = kyBenchChildSeconds();
        const pid_t child = fork();
        if (child == 0) {
            execvp("xmllint", argv.data());
            // Reached only if execvp fails, for example when xmllint is not installed; the parent
            // then sees status 127 and reports the error. _exit skips the static destructors,
            // which in the child would delete the temporary folder the parent still uses.
            _exit(127);
        }
        int status = 0;
        // The child has to be waited for before the second reading, since its time is not counted
        // until then.
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("xmllint failed");
        state.SetIterationTime(kyBenchChildSeconds() - start);
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
    state.SetItemsProcessed(state.iterations() * files.bytes);
}

// Manual time makes the library report the processor seconds set in each iteration instead of its
// own clock.
BENCHMARK(BM_ReadHelpFiles)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xmllint)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv, {{"BM_ReadHelpFiles", "BM_Xmllint"}});
}
