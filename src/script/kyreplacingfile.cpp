/*
 * Writes a file under a temporary name beside its target and puts it in place with a rename. The
 * calls go in order: create() opens the temporary file, write() fills it, commit() closes and
 * renames it. A failed write is remembered and makes commit() drop the file, and cancel(), which
 * the destructor also calls, removes what was not committed.
 */
#include "script/kyreplacingfile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct KyReplacingFile::Private
{
    QString target;
    QString temporary;
    int fd = -1;
    bool failed = false;
    bool committed = false;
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
    // A repeated create() starts over, so the unfinished file of an earlier call is removed first.
    cancel();
    d->failed = false;
    d->committed = false;
    const QFileInfo info(d->target);
    // Long names leave room for the temporary one's additions.
    const QString base = info.fileName().left(200);
    const QString folder = info.absolutePath();
    // Only a name that is already taken earns another try with a new random number, 16 at most;
    // any other error ends the search at once.
    for (int attempt = 0; attempt < 16 && d->fd < 0; ++attempt) {
        const QString name = folder + QStringLiteral("/.%1.%2.part")
                                          .arg(base)
                                          .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(name);
        // O_EXCL refuses a name that exists, even as a link, so no file already there is opened or
        // cut.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            d->fd = fd;
            d->temporary = name;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    if (d->fd < 0)
        return false;
    struct stat old;
    // lstat looks at the name itself, so a link at the target lends no permissions; the mask drops
    // the file type from the mode.
    if (::lstat(QFile::encodeName(d->target).constData(), &old) == 0 && S_ISREG(old.st_mode))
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
    if (d->fd < 0 || d->failed) {
        d->failed = true;
        return false;
    }
    // A call may take fewer bytes than it was given: if 4 of 10 go out, data moves on by 4 and 6
    // remain. A call interrupted by a signal is repeated.
    while (size > 0) {
        const ssize_t n = ::write(d->fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            d->failed = true;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool KyReplacingFile::commit()
{
    if (d->fd < 0)
        return false;
    // The result counts because a write error may show up only on closing. The handle is forgotten
    // either way, so that cancel() does not close it a second time.
    const bool closed = ::close(d->fd) == 0;
    d->fd = -1;
    if (!closed || d->failed) {
        cancel();
        return false;
    }
    if (std::rename(QFile::encodeName(d->temporary).constData(), QFile::encodeName(d->target).constData()) != 0) {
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
        ::unlink(QFile::encodeName(d->temporary).constData());
    d->temporary.clear();
}
