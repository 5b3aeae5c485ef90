// The bitmap display driver as the kit sees it: loaded by path, its four entry points called
// with the kit's records, and its exports and dependencies read by binutils.
#include "kytesthome.h"

#include <rikitdspy.h>

#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <vector>
#include "kytreepaths.h"

namespace {

QString kyDriverPath()
{
    return QString::fromUtf8(KY_BITMAP_DRIVER);
}

// Owns the loaded library for the length of one test: the constructor loads it and looks up the
// entry points, the destructor unloads it, and after that none of the pointers may be called.
struct KyBitmapDriver
{
    KyBitmapDriver()
    {
        // RTLD_NOW resolves every function at load, so a missing one fails here with a null
        // library and not in the middle of a later call.
        library = dlopen(KY_BITMAP_DRIVER, RTLD_NOW | RTLD_LOCAL);
        // The lookups must not run with a null handle, which glibc takes as a search of the whole
        // process. Left early, the entry points stay null and loaded() answers false.
        if (!library)
            return;
        open = reinterpret_cast<PtDspyOpenFuncPtr>(dlsym(library, "DspyImageOpen"));
        query = reinterpret_cast<PtDspyQueryFuncPtr>(dlsym(library, "DspyImageQuery"));
        data = reinterpret_cast<PtDspyDataFuncPtr>(dlsym(library, "DspyImageData"));
        close = reinterpret_cast<PtDspyCloseFuncPtr>(dlsym(library, "DspyImageClose"));
    }
    ~KyBitmapDriver()
    {
        if (library)
            dlclose(library);
    }
    bool loaded() const { return library && open && query && data && close; }

    void* library = nullptr;
    PtDspyOpenFuncPtr open = nullptr;
    PtDspyQueryFuncPtr query = nullptr;
    PtDspyDataFuncPtr data = nullptr;
    PtDspyCloseFuncPtr close = nullptr;
};

// One call as the callback received it. Both pointers are kept as they came, not what they point
// to, so tests can compare addresses.
struct KyCallbackCall
{
    int xmin, ymin, width, height;
    const unsigned char* data;
    void* userdata;
};

// The driver takes a plain function pointer, which cannot capture a test's variables, so the calls
// and the answer to give are shared here and reset before each test.
std::vector<KyCallbackCall> kyCalls;
bool kyAnswer = true;

// Records the call before answering, so a call answered with false is counted too.
bool kyCallback(int xmin, int ymin, int width, int height, const unsigned char* data, void* userdata)
{
    kyCalls.push_back({xmin, ymin, width, height, data, userdata});
    return kyAnswer;
}

// Records nothing: a data call that succeeds while kyCalls stays empty must have gone to this
// callback.
bool kyOtherCallback(int, int, int, int, const unsigned char*, void*)
{
    return true;
}

using KyCallback = bool (*)(int, int, int, int, const unsigned char*, void*);

// A pointer parameter as the kit passes it: the value points to where the pointer is stored.
UserParameter kyPointer(const char* name, void* const* where)
{
    return UserParameter{name, 'p', 1, where, int(sizeof(void*))};
}

void* kyFunction(KyCallback callback)
{
    void* p;
    // Copies the bits of the function pointer, since a direct cast to void* is only conditionally
    // supported in C++. Both must have the same size.
    std::memcpy(&p, &callback, sizeof(p));
    return p;
}

// The driver fills this as raw memory through the size query, so the order and types of the fields
// are part of what is tested.
struct KySize
{
    uint32_t width;
    uint32_t height;
    float aspect;
};

class KyBitmapDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test calls a null entry
        // point.
        ASSERT_TRUE(m_driver.loaded()) << dlerror();
        kyCalls.clear();
        kyAnswer = true;
    }

    // Opens an image with four 8-bit channels, matching the entry size of 4 bytes the data calls
    // pass. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a failed open the test goes on with whatever handle came back.
    PtDspyImageHandle openWith(std::vector<UserParameter> params, int width = 64, int height = 48)
    {
        PtDspyImageHandle image = nullptr;
        PtDspyDevFormat formats[4] = {{(char*)"r", PkDspyUnsigned8}, {(char*)"g", PkDspyUnsigned8},
                                      {(char*)"b", PkDspyUnsigned8}, {(char*)"a", PkDspyUnsigned8}};
        PtFlagStuff flags{0};
        EXPECT_EQ(m_driver.open(&image, "bitmap", "KAV Studio", width, height, int(params.size()),
                                params.empty() ? nullptr : params.data(), 4, formats, &flags),
                  PkDspyErrorNone);
        EXPECT_NE(image, nullptr);
        return image;
    }

    KyBitmapDriver m_driver;
};

} // namespace

TEST_F(KyBitmapDisplayTest, ExportsTheFourEntryPointsAndNeedsNeitherQtNorTheCore)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), kyDriverPath()});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0);
    QStringList defined;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A defined symbol is listed as value, type letter and name; T marks a global function in
        // the code section, so data or weak symbols do not count as entry points.
        if (fields.size() == 3 && fields.at(1) == QLatin1String("T"))
            defined << fields.at(2);
    }
    for (const char* entry : {"DspyImageOpen", "DspyImageQuery", "DspyImageData", "DspyImageClose"})
        EXPECT_TRUE(defined.contains(QLatin1String(entry))) << entry;

    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), kyDriverPath()});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    ASSERT_EQ(readelf.exitCode(), 0);
    const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
    // Makes sure there is a dependency list to search: on empty output the checks for absent names
    // below would all pass.
    EXPECT_TRUE(dynamic.contains(QLatin1String("(NEEDED)"))) << dynamic.toStdString();
    // The search covers the whole dynamic section, so a run path containing one of these words
    // would fail the test as well.
    for (const char* library : {"Qt", "kycore", "stdc++", "rikit"})
        EXPECT_FALSE(dynamic.contains(QLatin1String(library))) << library << "\n" << dynamic.toStdString();
}

TEST_F(KyBitmapDisplayTest, SizeQueriesAnswerTheImageOrTheDefaults)
{
    // Neither a zero nor a negative size makes the open fail; the defaults show up only in the
    // query's answer.
    PtDspyImageHandle defaulted = openWith({}, 0, -1);
    PtDspyImageHandle sized = openWith({}, 64, 48);
    const struct
    {
        const char* name;
        PtDspyImageHandle image;
        KySize expected;
    } cases[] = {
        {"no size given", defaulted, {512, 384, 1.0f}},
        {"the image's size", sized, {64, 48, 1.0f}},
        {"no image", nullptr, {512, 384, 1.0f}},
    };
    for (const auto& c : cases) {
        // No expected value is 7, so a field the query leaves unwritten is noticed.
        KySize size{7, 7, 7};
        EXPECT_EQ(m_driver.query(c.image, PkSizeQuery, int(sizeof(size)), &size), PkDspyErrorNone) << c.name;
        EXPECT_EQ(size.width, c.expected.width) << c.name;
        EXPECT_EQ(size.height, c.expected.height) << c.name;
        EXPECT_EQ(size.aspect, c.expected.aspect) << c.name;
    }
    EXPECT_EQ(m_driver.close(defaulted), PkDspyErrorNone);
    EXPECT_EQ(m_driver.close(sized), PkDspyErrorNone);
}

TEST_F(KyBitmapDisplayTest, OtherQueriesAreUnsupportedAndTypeFourWritesOne)
{
    PtDspyImageHandle image = openWith({});
    for (const int type : {1, 2, 3, 5, 99}) {
        unsigned char bytes[16];
        std::memset(bytes, 0xAB, sizeof(bytes));
        EXPECT_EQ(m_driver.query(image, PtDspyQueryType(type), int(sizeof(bytes)), bytes), PkDspyErrorUnsupported) << type;
        // An unsupported query must leave the caller's buffer untouched.
        for (const unsigned char b : bytes)
            ASSERT_EQ(b, 0xAB) << type;
    }
    // The first byte starts at 0 so that the 1 must come from the query; the 0xAB after it shows
    // that nothing is written past the one byte offered.
    unsigned char bytes[4] = {0, 0xAB, 0xAB, 0xAB};
    EXPECT_EQ(m_driver.query(image, PtDspyQueryType(4), 1, bytes), PkDspyErrorNone);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0xAB);
    // Type 1 is unsupported when it has a buffer, but here answers bad parameters: the missing
    // buffer decides before the type does.
    for (const int type : {0, 1, 4})
        EXPECT_EQ(m_driver.query(image, PtDspyQueryType(type), 16, nullptr), PkDspyErrorBadParams) << type;
    EXPECT_EQ(m_driver.close(image), PkDspyErrorNone);
}

TEST_F(KyBitmapDisplayTest, DataReachesTheCallbackWithItsRectangleAndUserData)
{
    void* function = kyFunction(kyCallback);
    int marker = 0;
    void* userdata = &marker;
    PtDspyImageHandle image = openWith({kyPointer("function", &function), kyPointer("userdata", &userdata)});
    const std::vector<unsigned char> pixels(16 * 16 * 4, 9);
    // The upper bounds are exclusive: x from 16 to 32 and y from 48 to 64 reach the callback as
    // origin 16, 48 with width 32 - 16 = 16 and height 64 - 48 = 16.
    EXPECT_EQ(m_driver.data(image, 16, 32, 48, 64, 4, pixels.data()), PkDspyErrorNone);
    ASSERT_EQ(kyCalls.size(), 1u);
    EXPECT_EQ(kyCalls[0].xmin, 16);
    EXPECT_EQ(kyCalls[0].ymin, 48);
    EXPECT_EQ(kyCalls[0].width, 16);
    EXPECT_EQ(kyCalls[0].height, 16);
    // The same address, not just equal bytes: the driver passes the pixels on without a copy.
    EXPECT_EQ(kyCalls[0].data, pixels.data());
    EXPECT_EQ(kyCalls[0].userdata, &marker);

    kyAnswer = false;
    EXPECT_EQ(m_driver.data(image, 0, 16, 0, 16, 4, pixels.data()), PkDspyErrorUndefined);
    EXPECT_EQ(m_driver.data(image, 0, 16, 0, 16, 4, nullptr), PkDspyErrorBadParams);
    EXPECT_EQ(m_driver.data(nullptr, 0, 16, 0, 16, 4, pixels.data()), PkDspyErrorBadParams);
    // The first call and the refused one; the two with a null argument were turned away before the
    // callback.
    EXPECT_EQ(kyCalls.size(), 2u);
    EXPECT_EQ(m_driver.close(image), PkDspyErrorNone);
}

TEST_F(KyBitmapDisplayTest, TheCallbackIsFoundByItsExactNameAndTheFirstRecordWins)
{
    void* function = kyFunction(kyCallback);
    void* other = kyFunction(kyOtherCallback);
    void* nothing = nullptr;
    const std::vector<unsigned char> pixels(4, 0);
    const struct
    {
        const char* name;
        std::vector<UserParameter> params;
        PtDspyError data;
        // Recorded calls for each data call. The loop below makes two, so a 1 here means two in
        // kyCalls.
        size_t calls;
    } cases[] = {
        {"no parameters", {}, PkDspyErrorNoResource, 0},
        {"only user data", {kyPointer("userdata", &function)}, PkDspyErrorNoResource, 0},
        {"another case", {kyPointer("Function", &function)}, PkDspyErrorNoResource, 0},
        {"a longer name", {kyPointer("functions", &function)}, PkDspyErrorNoResource, 0},
        {"a null callback", {kyPointer("function", &nothing)}, PkDspyErrorNoResource, 0},
        {"the first of two", {kyPointer("function", &function), kyPointer("function", &other)}, PkDspyErrorNone, 1},
        {"the first of two, the other first", {kyPointer("function", &other), kyPointer("function", &function)},
         PkDspyErrorNone, 0},
    };
    for (const auto& c : cases) {
        kyCalls.clear();
        // Opening succeeds in every case, even without a usable callback; the lack of one is
        // reported by the data calls.
        PtDspyImageHandle image = openWith(c.params);
        EXPECT_EQ(m_driver.data(image, 0, 1, 0, 1, 4, pixels.data()), c.data) << c.name;
        EXPECT_EQ(m_driver.data(image, 1, 2, 0, 1, 4, pixels.data()), c.data) << c.name;
        EXPECT_EQ(kyCalls.size(), c.calls * 2) << c.name;
        EXPECT_EQ(m_driver.close(image), PkDspyErrorNone) << c.name;
    }
}

TEST_F(KyBitmapDisplayTest, MissingHandlesAreBadParameters)
{
    PtDspyDevFormat formats[1] = {{(char*)"r", PkDspyUnsigned8}};
    PtFlagStuff flags{0};
    EXPECT_EQ(m_driver.open(nullptr, "bitmap", "KAV Studio", 64, 48, 0, nullptr, 1, formats, &flags), PkDspyErrorBadParams);
    EXPECT_EQ(m_driver.close(nullptr), PkDspyErrorBadParams);
}
