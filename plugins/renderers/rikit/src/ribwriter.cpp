#include "ribwriter.h"

#include <charconv>
#include <cmath>
#include <sys/stat.h>
#include <cstring>
#include <fcntl.h>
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

void RibWriter::num(float f)
{
    if (!m_file)
        return;
    space();
    char b[32];
    if (!std::isfinite(f)) {
        // RIB has no spelling for these; the largest float keeps the file readable.
        f = std::isnan(f) ? 0.0f : (f > 0 ? 3.40282347e38f : -3.40282347e38f);
    }
    const auto r = std::to_chars(b, b + sizeof(b), f);
    put(b, size_t(r.ptr - b));
}

void RibWriter::num(int i)
{
    if (!m_file)
        return;
    space();
    char b[16];
    const auto r = std::to_chars(b, b + sizeof(b), i);
    put(b, size_t(r.ptr - b));
}

void RibWriter::floats(const float* f, int n, bool brackets)
{
    if (!m_file)
        return;
    if (brackets) {
        space();
        put('[');
        m_lineStarted = false;
    }
    for (int i = 0; i < n; ++i)
        num(f[i]);
    if (brackets) {
        put(']');
        m_lineStarted = true;
    }
}

void RibWriter::ints(const int* v, int n, bool brackets)
{
    if (!m_file)
        return;
    if (brackets) {
        space();
        put('[');
        m_lineStarted = false;
    }
    for (int i = 0; i < n; ++i)
        num(v[i]);
    if (brackets) {
        put(']');
        m_lineStarted = true;
    }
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
