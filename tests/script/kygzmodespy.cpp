#include "kygzmodespy.h"

// zlib's header is left out on purpose: it may name the openers differently, and these must be
// the very symbols the core library calls.
#include <dlfcn.h>

namespace {

QList<QByteArray>& kyGzModes()
{
    static QList<QByteArray> modes;
    return modes;
}

template <typename Function>
Function kyGzNext(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

QList<QByteArray> kyTakeGzModes()
{
    QList<QByteArray> modes = kyGzModes();
    kyGzModes().clear();
    return modes;
}

extern "C" {

void* gzopen(const char* path, const char* mode)
{
    using Open = void* (*)(const char*, const char*);
    static const Open next = kyGzNext<Open>("gzopen");
    kyGzModes().append(QByteArray(mode));
    return next(path, mode);
}

void* gzopen64(const char* path, const char* mode)
{
    using Open = void* (*)(const char*, const char*);
    static const Open next = kyGzNext<Open>("gzopen64");
    kyGzModes().append(QByteArray(mode));
    return next(path, mode);
}

void* gzdopen(int fd, const char* mode)
{
    using Open = void* (*)(int, const char*);
    static const Open next = kyGzNext<Open>("gzdopen");
    kyGzModes().append(QByteArray(mode));
    return next(fd, mode);
}
}
