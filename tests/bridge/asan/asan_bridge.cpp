// The bridge under AddressSanitizer: a core started through the instrumented library saves the
// test scene and is released, then the instrumented host loads the library with dlopen, reads the
// scene through every adapter and releases it. Exits with the host's code, 1 when a step fails;
// the sanitizer ends either process on a bad access.
#include "kybridgescene.h"
#include "kymorvane.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string kySelfFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    buffer[n] = 0;
    std::string path(buffer);
    return path.substr(0, path.rfind('/'));
}

} // namespace

int main()
{
    const char* home = std::getenv("KAVSTUDIO");
    if (!home) {
        std::fprintf(stderr, "FAILED: KAVSTUDIO names no home\n");
        return 1;
    }
    // Morph deltas are saved beside the content, in a file of their own.
    QDir().mkpath(QString::fromLocal8Bit(home) + QStringLiteral("/content"));
    QString scene;
    {
        IKyBxApp* app = CreateIKyBxApp();
        if (!app) {
            std::fprintf(stderr, "FAILED: the bridge's core did not start\n");
            return 1;
        }
        scene = KyBridgeScene::build(QString::fromLocal8Bit(home) + QStringLiteral("/scenes"));
        const std::u16string text = KyBridgeScene::utf16(scene);
        const bool loaded = !scene.isEmpty() && app->loadScene(reinterpret_cast<const unsigned short*>(text.c_str()));
        const bool read = loaded && app->getNumSkeletons() == 2 && app->getNumProps() == 1;
        app->release();
        if (!read) {
            std::fprintf(stderr, "FAILED: the scene was not saved and read back\n");
            return 1;
        }
    }

    const std::string folder = kySelfFolder();
    const std::string host = folder + "/kybxhost";
    const std::string library = folder + "/libkymorvane.so";
    const QByteArray file = scene.toLocal8Bit();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execl(host.c_str(), host.c_str(), library.c_str(), file.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        std::fprintf(stderr, "FAILED: the host did not run\n");
        return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "FAILED: the host ended with status %d\n", status);
        return 1;
    }
    std::printf("the host read the scene and released the bridge\n");
    return 0;
}
