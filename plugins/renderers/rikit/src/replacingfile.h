#pragma once
// A whole file written under a temporary name of its own beside its target and renamed over the
// target once complete, so that a cut or failed write never takes the target's place. The
// temporary name is new for every write and made exclusively: it is never a link someone left
// there, and two writes of one target, in one process or in two, never share it. It stays within
// the file system's length limit whatever the target's name. Header-only: the library, its tools
// and its display drivers each take it without linking one another.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rikit {

class ReplacingFile
{
public:
    explicit ReplacingFile(std::string target) : m_target(std::move(target)) {}
    ~ReplacingFile() { cancel(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the empty temporary file; false, with error() saying why, when the folder takes none.
    bool create()
    {
        cancel();
        const size_t slash = m_target.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
        std::string base = m_target.substr(slash == std::string::npos ? 0 : slash + 1);
        // ".", the name, "." and six random characters must fit in one name of 255 bytes; a cut
        // never parts the bytes of one character.
        const size_t room = 255 - 8;
        if (base.size() > room) {
            size_t cut = room;
            while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
                --cut;
            base.resize(cut);
        }
        std::string name = folder + "." + base + ".XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            m_error = "cannot create a temporary file beside " + m_target + ": " + std::strerror(errno);
            return false;
        }
        // The temporary file is private; the file it becomes is an ordinary one.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        m_fd = fd;
        m_temporary = name;
        m_failed = false;
        return true;
    }

    int fd() const { return m_fd; }
    const std::string& temporaryPath() const { return m_temporary; }
    const std::string& error() const { return m_error; }

    // Writes all of the bytes; false, and failed for good, when any could not be written.
    bool write(const void* data, size_t size)
    {
        const char* p = static_cast<const char*>(data);
        while (size > 0 && !m_failed && m_fd >= 0) {
            const ssize_t n = ::write(m_fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail("cannot write " + m_temporary);
                break;
            }
            p += n;
            size -= size_t(n);
        }
        return !m_failed && m_fd >= 0;
    }

    // Marks the write failed: commit() then leaves the target as it was.
    void fail(const std::string& what)
    {
        if (!m_failed)
            m_error = what + ": " + std::strerror(errno ? errno : EIO);
        m_failed = true;
    }

    // Closes the file and, when every write succeeded, renames it over the target.
    bool commit()
    {
        if (m_fd < 0)
            return false;
        if (::close(m_fd) != 0)
            fail("cannot write " + m_temporary);
        m_fd = -1;
        if (!m_failed && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            fail("cannot rename " + m_temporary + " to " + m_target);
        if (m_failed) {
            cancel();
            return false;
        }
        m_temporary.clear();
        return true;
    }

    void cancel()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (!m_temporary.empty()) {
            ::unlink(m_temporary.c_str());
            m_temporary.clear();
        }
    }

private:
    std::string m_target;
    std::string m_temporary;
    std::string m_error;
    int m_fd = -1;
    bool m_failed = false;
};

// The whole of bytes as the file at path, through a replacing file; false leaves path as it was.
inline bool replaceFileContents(const std::string& path, const void* bytes, size_t size, std::string* error = nullptr)
{
    ReplacingFile file(path);
    const bool ok = file.create() && file.write(bytes, size) && file.commit();
    if (!ok && error)
        *error = file.error();
    return ok;
}

} // namespace rikit
