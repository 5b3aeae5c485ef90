#pragma once
// The recording display driver of the rikit tests: it keeps every image it is given, with the
// calls that made it, for the tests to look at. The tests reach its state through rec_state().
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecParam
{
    std::string name;
    char vtype = 0;
    int vcount = 0;
    int nbytes = 0;
    std::vector<unsigned char> bytes; // the values (for 'p' the pointer itself)
    std::vector<std::string> strings;
};

struct RecRect
{
    int x0, x1, y0, y1;
    std::thread::id thread;
};

struct RecImage
{
    std::string driver, name;
    int width = 0, height = 0;
    std::vector<std::string> formats;
    std::vector<unsigned> types;
    std::vector<RecParam> params;
    std::vector<RecRect> rects;
    std::vector<unsigned char> pixels; // width * height * entry
    std::vector<int> hits;             // how often each pixel was delivered
    int entry = 0;
    int dataCalls = 0;
    int failAfter = -1; // the data call that answers an error, from the "failafter" parameter
    int delayMicros = 0;
    int closes = 0;
    int dataAfterClose = 0;
    int maxConcurrent = 0;
    int concurrent = 0;

    unsigned char at(int x, int y, int c) const { return pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(entry) + size_t(c)]; }
};

struct RecState
{
    std::mutex mutex;
    std::vector<RecImage*> images;
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (RecImage* i : images)
            delete i;
        images.clear();
    }
};

extern "C" RecState* rec_state();
