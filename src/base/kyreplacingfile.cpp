/*
 * Writes a file under a temporary name and swaps it into place by renaming. create() opens the
 * temporary file, put() does the work of write() and writeAt(), and commit() syncs, closes and
 * renames. create() must come first, since without an open handle writing and committing fail with
 * EBADF. A failure sets a flag that blocks further writes and the rename until create() starts
 * over. cancel() is the clean-up shared by the destructor, a restart and a failed commit.
 */
#include "base/kyreplacingfile.h"

#include "base/kyfilename.h"

#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest name of one folder entry, in bytes.
constexpr qsizetype kyReplacingNameMax = 255;

// ".", the target's name, ".", 16 hex digits and ".part".
constexpr qsizetype kyReplacingNameExtra = 1 + 1 + 16 + 5;

QString kyReplacingSystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

struct KyReplacingFile::Private
{
    QString target;
    QString temporary;
    QString error;
    int fd = -1;
    bool failed = false;
    bool committed = false;
    bool renameFailed = false;

    // The first error's text is kept, so the EBADF that put() reports after an earlier failure
    // does not hide the cause.
    void fail(int code)
    {
        failed = true;
        if (error.isEmpty())
            error = kyReplacingSystemError(code);
    }

    // All of the bytes, after those written so far when offset is negative, else from offset on.
    bool put(const char* data, qsizetype size, qint64 offset)
    {
        if (fd < 0 || failed) {
            fail(EBADF);
            return false;
        }
        // The system may take fewer bytes than asked: if 4096 of 10000 go out, the next pass
        // continues with the other 5904. pwrite leaves the file position alone, so a later write()
        // still appends.
        while (size > 0) {
            const ssize_t n = offset < 0 ? ::write(fd, data, size_t(size)) : ::pwrite(fd, data, size_t(size), off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A call that writes nothing without an error is reported as a full disk; retrying
                // it could loop forever.
                fail(n < 0 ? errno : ENOSPC);
                return false;
            }
            data += n;
            size -= n;
            if (offset >= 0)
                offset += n;
        }
        return true;
    }
};

KyReplacingFile::KyReplacingFile(const QString& target) : d(std::make_unique<Private>())
{
    d->target = target;
}

KyReplacingFile::~KyReplacingFile()
{
    cancel();
}

bool KyReplacingFile::create()
{
    cancel();
    d->failed = false;
    d->committed = false;
    d->renameFailed = false;
    d->error.clear();
    const QByteArray target = KyFileName::toNative(d->target);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
    QByteArray base = target.mid(slash + 1);
    // The temporary name's additions must fit beside the longest target name; a cut never parts
    // the bytes of one character.
    if (base.size() > kyReplacingNameMax - kyReplacingNameExtra) {
        // 255 - 23 leaves 232 bytes. UTF-8 continuation bytes look like 10xxxxxx, so when the byte
        // at 232 is one, the cut moves back to the start of that character.
        qsizetype cut = kyReplacingNameMax - kyReplacingNameExtra;
        while (cut > 0 && (uchar(base.at(cut)) & 0xC0) == 0x80)
            --cut;
        base.truncate(cut);
    }
    int code = EEXIST;
    // Only a name that is already taken earns another random try; any other error, such as a
    // missing folder, ends the loop at once.
    for (int attempt = 0; attempt < 16 && d->fd < 0 && code == EEXIST; ++attempt) {
        const QByteArray name = folder + '.' + base + '.' +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0') +
                                ".part";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            d->fd = fd;
            d->temporary = KyFileName::fromNative(name);
        } else {
            code = errno;
        }
    }
    if (d->fd < 0) {
        d->fail(code);
        return false;
    }
    // lstat looks at the name itself, so a link's mode is not copied. The explicit fchmod is
    // needed because the umask narrows the mode given to open.
    struct stat old;
    if (::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(d->fd, old.st_mode & 07777);
    return true;
}

QString KyReplacingFile::temporaryName() const
{
    return d->temporary;
}

int KyReplacingFile::handle() const
{
    return d->fd;
}

bool KyReplacingFile::write(const char* data, qsizetype size)
{
    return d->put(data, size, -1);
}

bool KyReplacingFile::writeAt(qint64 offset, const char* data, qsizetype size)
{
    return d->put(data, size, offset);
}

bool KyReplacingFile::commit()
{
    if (d->fd < 0) {
        d->fail(EBADF);
        return false;
    }
    // On the disk before it takes the name: a crash after the rename never leaves an empty file.
    if (!d->failed && ::fsync(d->fd) != 0 && errno != EINVAL)
        d->fail(errno);
    if (::close(d->fd) != 0)
        d->fail(errno);
    // Forgotten even when close reports an error, so that cancel() does not close a number that
    // may by then belong to another file.
    d->fd = -1;
    if (d->failed) {
        cancel();
        return false;
    }
    if (std::rename(KyFileName::toNative(d->temporary).constData(), KyFileName::toNative(d->target).constData()) != 0) {
        d->fail(errno);
        d->renameFailed = true;
        cancel();
        return false;
    }
    d->committed = true;
    d->temporary.clear();
    return true;
}

void KyReplacingFile::cancel()
{
    if (d->fd >= 0) {
        ::close(d->fd);
        d->fd = -1;
    }
    if (!d->temporary.isEmpty() && !d->committed)
        ::unlink(KyFileName::toNative(d->temporary).constData());
    d->temporary.clear();
}

QString KyReplacingFile::errorString() const
{
    return d->error;
}

bool KyReplacingFile::renameFailed() const
{
    return d->renameFailed;
}
