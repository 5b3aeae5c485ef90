#include "fileio/kyaudiooutput.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

#include <dlfcn.h>

namespace {

using KyAudioOutputMaker = KyAudioOutput* (*)();

// The module's file, beside the core library wherever that was loaded from: the program's home,
// or the build's home for the tests and benchmarks.
QString kyAudioOutputModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&kyAudioOutputModulePath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/libkyaudiooutput.so");
}

KyAudioOutputMaker kyLoadAudioOutputMaker()
{
    const QString path = kyAudioOutputModulePath();
    // The module stays loaded for the rest of the process: its outputs may live as long.
    QLibrary module(path);
    if (path.isEmpty() || !module.load()) {
        qWarning("The audio output module \"%s\" cannot be loaded (%s): sound plays silently", qUtf8Printable(path),
                 qUtf8Printable(module.errorString()));
        return nullptr;
    }
    auto maker = reinterpret_cast<KyAudioOutputMaker>(module.resolve("kyCreateAudioOutput"));
    if (!maker)
        qWarning("The audio output module \"%s\" makes no output: sound plays silently", qUtf8Printable(path));
    return maker;
}

} // namespace

KyAudioOutput::~KyAudioOutput() = default;

std::unique_ptr<KyAudioOutput> KyAudioOutput::create()
{
    static const KyAudioOutputMaker maker = kyLoadAudioOutputMaker();
    return std::unique_ptr<KyAudioOutput>(maker ? maker() : nullptr);
}
