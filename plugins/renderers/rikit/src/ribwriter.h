#pragma once
// Writes a scene description as RIB text. The file is written under a temporary name beside the
// target and renamed at close, so no half-written file ever stands under the name.
#include "riparams.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rikit {

class RibWriter
{
public:
    ~RibWriter();
    bool open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }
    // Flushes, closes and renames; false when anything failed on the way (the target is then left
    // as it was).
    bool close();
    void abandon();

    void request(const char* name);
    void str(const char* s);
    void num(float f);
    void num(int i);
    void floats(const float* f, int n, bool brackets = true);
    void ints(const int* v, int n, bool brackets = true);
    void strings(const char* const* s, int n, bool brackets = true);
    // Writes each parameter as its token and its values; pointer parameters are left out.
    void params(const std::vector<Param>& list);
    void endLine();

private:
    void put(char c)
    {
        if (m_used == sizeof(m_buf))
            flush();
        m_buf[m_used++] = c;
    }
    void put(const char* s, size_t n);
    void space()
    {
        if (m_lineStarted)
            put(' ');
        m_lineStarted = true;
    }
    void flush();
    // Writes n numbers, each after a space but the first of a line; large arrays are formatted in
    // slices on several threads and written in their order.
    template <class T>
    void numbers(const T* v, int n);
    // The numbers as an array, in brackets unless the request writes them bare.
    template <class T>
    void array(const T* v, int n, bool brackets);
    template <class T>
    void numbersInParallel(const T* v, int n);

    FILE* m_file = nullptr;
    std::string m_path;
    std::string m_tmpPath;
    bool m_failed = false;
    bool m_lineStarted = false;
    size_t m_used = 0;
    char m_buf[1 << 16];
};

} // namespace rikit
