#include "ribwriter.h"

#include "threadcount.h"
#include "workerpool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace rikit {

RibWriter::~RibWriter()
{
    abandon();
}

bool RibWriter::open(const std::string& path)
{
    abandon();
    m_path = path;
    std::string tmpl = path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    m_file = fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        unlink(name.data());
        return false;
    }
    // mkstemp makes the file private; a scene file is an ordinary document.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_tmpPath = name.data();
    m_failed = false;
    m_used = 0;
    m_lineStarted = false;
    return true;
}

void RibWriter::flush()
{
    if (m_file && m_used > 0 && fwrite(m_buf, 1, m_used, m_file) != m_used)
        m_failed = true;
    m_used = 0;
}

bool RibWriter::close()
{
    if (!m_file)
        return false;
    flush();
    bool ok = !m_failed && fflush(m_file) == 0;
    ok = (fclose(m_file) == 0) && ok;
    m_file = nullptr;
    if (ok && std::rename(m_tmpPath.c_str(), m_path.c_str()) == 0) {
        m_tmpPath.clear();
        return true;
    }
    unlink(m_tmpPath.c_str());
    m_tmpPath.clear();
    return false;
}

void RibWriter::abandon()
{
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tmpPath.empty()) {
        unlink(m_tmpPath.c_str());
        m_tmpPath.clear();
    }
}

void RibWriter::put(const char* s, size_t n)
{
    if (m_used + n > sizeof(m_buf)) {
        flush();
        if (n > sizeof(m_buf)) {
            if (m_file && fwrite(s, 1, n, m_file) != n)
                m_failed = true;
            return;
        }
    }
    std::memcpy(m_buf + m_used, s, n);
    m_used += n;
}

void RibWriter::request(const char* name)
{
    if (!m_file)
        return;
    if (m_lineStarted)
        endLine();
    put(name, std::strlen(name));
    m_lineStarted = true;
}

void RibWriter::endLine()
{
    if (!m_file)
        return;
    put('\n');
    m_lineStarted = false;
}

void RibWriter::str(const char* s)
{
    if (!m_file)
        return;
    space();
    put('"');
    if (s) {
        for (const char* p = s; *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            switch (c) {
            case '"': put("\\\"", 2); break;
            case '\\': put("\\\\", 2); break;
            case '\n': put("\\n", 2); break;
            case '\r': put("\\r", 2); break;
            case '\t': put("\\t", 2); break;
            case '\b': put("\\b", 2); break;
            case '\f': put("\\f", 2); break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    const char oct[4] = {'\\', char('0' + ((c >> 6) & 7)), char('0' + ((c >> 3) & 7)),
                                         char('0' + (c & 7))};
                    put(oct, 4);
                } else {
                    put(char(c));
                }
            }
        }
    }
    put('"');
}

namespace {

// The longest number written: "-1.17549435e-38", "-2147483648".
constexpr size_t kNumberRoom = 32;
// Arrays of at least this many numbers are formatted on several threads, in parts of at least
// this many.
constexpr int kParallelNumbers = 1 << 16;
constexpr int kMinPart = 1 << 14;

// Floats in their shortest form that reads back to the same bits (std::to_chars, which no locale
// changes). RIB has no spelling for the values that are not finite; the largest float keeps the
// file readable.
inline char* format(char* out, float f)
{
    if (!std::isfinite(f))
        f = std::isnan(f) ? 0.0f : (f > 0 ? 3.40282347e38f : -3.40282347e38f);
    return std::to_chars(out, out + kNumberRoom, f).ptr;
}

inline char* format(char* out, int i)
{
    return std::to_chars(out, out + kNumberRoom, i).ptr;
}

// The parts' buffers, kept from one array to the next: fresh memory for each costs more than
// the formatting (one scene is written at a time per process).
std::vector<std::vector<char>>& partBuffers()
{
    static std::vector<std::vector<char>> buffers;
    return buffers;
}

} // namespace

template <class T>
void RibWriter::numbers(const T* v, int n)
{
    if (n >= kParallelNumbers && threadCount() > 1) {
        numbersInParallel(v, n);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (m_used + kNumberRoom + 1 > sizeof(m_buf))
            flush();
        if (m_lineStarted)
            m_buf[m_used++] = ' ';
        m_lineStarted = true;
        m_used = size_t(format(m_buf + m_used, v[i]) - m_buf);
    }
}

template <class T>
void RibWriter::numbersInParallel(const T* v, int n)
{
    // One contiguous part per thread, each formatted into a buffer of its own; the calling
    // thread writes the parts in order, its own first while the others are still at work. One
    // wake-up per part: waking threads is dear, more so on a virtual machine.
    const int parts = std::min(threadCount(), n / kMinPart);
    std::vector<std::vector<char>>& buffers = partBuffers();
    if (int(buffers.size()) < parts)
        buffers.resize(size_t(parts));
    std::vector<size_t> sizes(static_cast<size_t>(parts), 0);
    std::vector<char> ready(static_cast<size_t>(parts), 0);
    const bool firstSpace = m_lineStarted;
    std::mutex mutex;
    std::condition_variable done;
    auto formatPart = [&](int part) {
        const int begin = int(int64_t(n) * part / parts), end = int(int64_t(n) * (part + 1) / parts);
        std::vector<char>& out = buffers[size_t(part)];
        const size_t room = size_t(end - begin) * (kNumberRoom + 1);
        if (out.size() < room)
            out.resize(room);
        char* p = out.data();
        for (int i = begin; i < end; ++i) {
            if (i > 0 || firstSpace)
                *p++ = ' ';
            p = format(p, v[i]);
        }
        sizes[size_t(part)] = size_t(p - out.data());
    };
    WorkerPool::instance().run(parts - 1, [&](int worker) {
        formatPart(worker);
        if (worker > 0) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ready[size_t(worker)] = 1;
            }
            done.notify_one();
            return;
        }
        for (int part = 0; part < parts; ++part) {
            if (part > 0) {
                std::unique_lock<std::mutex> lock(mutex);
                done.wait(lock, [&]() { return ready[size_t(part)] != 0; });
            }
            put(buffers[size_t(part)].data(), sizes[size_t(part)]);
        }
    });
    m_lineStarted = true;
}

void RibWriter::num(float f)
{
    if (m_file)
        numbers(&f, 1);
}

void RibWriter::num(int i)
{
    if (m_file)
        numbers(&i, 1);
}

template <class T>
void RibWriter::array(const T* v, int n, bool brackets)
{
    if (!m_file)
        return;
    if (brackets) {
        space();
        put('[');
        m_lineStarted = false;
    }
    numbers(v, n);
    if (brackets) {
        put(']');
        m_lineStarted = true;
    }
}

void RibWriter::floats(const float* f, int n, bool brackets)
{
    array(f, n, brackets);
}

void RibWriter::ints(const int* v, int n, bool brackets)
{
    array(v, n, brackets);
}

void RibWriter::strings(const char* const* s, int n, bool brackets)
{
    if (!m_file)
        return;
    if (brackets) {
        space();
        put('[');
        m_lineStarted = false;
    }
    for (int i = 0; i < n; ++i)
        str(s[i]);
    if (brackets) {
        put(']');
        m_lineStarted = true;
    }
}

void RibWriter::params(const std::vector<Param>& list)
{
    if (!m_file)
        return;
    for (const Param& p : list) {
        if (p.decl.type == ParamType::Pointer)
            continue;
        str(p.token);
        switch (p.decl.type) {
        case ParamType::Integer: ints(p.ints(), p.count); break;
        case ParamType::String: strings(p.strings(), p.count); break;
        default: floats(p.floats(), p.count); break;
        }
    }
}

} // namespace rikit
