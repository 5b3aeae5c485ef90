// Frames as the display drivers see them: buckets, their orders, the crop window, display
// parameters and several displays, threads, the stopper and the error handler, and filters.
#include "rikittest.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "rikitdspy.h"
#include <sstream>
#include <thread>
#include "kytreepaths.h"

using namespace rikittest;

namespace {

// Pins the renderer's thread count for one scope, so the render call must run while the object
// lives. The destructor removes the variable rather than putting back an earlier value, so two of
// these should not be nested: after the inner one ends, the outer setting is gone too.
struct ThreadsEnv
{
    explicit ThreadsEnv(const char* n) { setenv("RIKIT_THREADS", n, 1); }
    ~ThreadsEnv() { unsetenv("RIKIT_THREADS"); }
};

// Width and height travel as one array behind a single token, so v holds the address of b and not
// two entries. As an option it belongs before the world opens, which is why the tests call it from
// the first lambda of render or ahead of RiWorldBegin.
void bucketSize(int w, int h)
{
    int b[2] = {w, h};
    RtToken t[] = {(RtToken) "bucketsize"};
    RtPointer v[] = {b};
    RiOptionV((RtToken) "limits", 1, t, v);
}

// A string value is passed as the address of a char pointer, hence &name rather than name.
void bucketOrder(const char* name)
{
    RtToken t[] = {(RtToken) "bucketorder"};
    RtPointer v[] = {&name};
    RiOptionV((RtToken) "render", 1, t, v);
}

// A lit scene with detail everywhere: squares at several depths and colours.
void busyScene()
{
    float fov = 60;
    RtToken ft[] = {(RtToken) "fov"};
    RtPointer fv[] = {&fov};
    (void)ft;
    (void)fv;
    distantLight(1, 0.3f, 0.4f, -1);
    surface("kyplastic");
    // Each square is 1.7 wide but starts only 0.7 after the one before, so neighbours overlap in x
    // while depth cycles through four values and height through five. The first stands at (-4, -2)
    // at depth 5, the last at about (3.7, -1.65) at depth 5.9.
    for (int i = 0; i < 12; ++i) {
        float c[3] = {0.2f + 0.06f * float(i), 0.9f - 0.07f * float(i), 0.5f};
        RiColor(c);
        const float x = -4.0f + 0.7f * float(i), y = -2.0f + 0.35f * float(i % 5);
        square(x, y, x + 1.7f, y + 1.3f, 5.0f + 0.3f * float(i % 4));
    }
}

void perspective(float fov)
{
    RtToken t[] = {(RtToken) "fov"};
    RtPointer v[] = {&fov};
    RiProjectionV((RtToken) "perspective", 1, t, v);
}

// Copies the pixels out, so that a frame can be held and compared with a later one. A render that
// gave no image yields an empty vector.
std::vector<unsigned char> pixelsOf(const RecImage* im)
{
    return im ? im->pixels : std::vector<unsigned char>();
}

// The expected order of the buckets (their top-left corners) for a grid of nx x ny buckets.
std::vector<std::pair<int, int>> orderOf(const std::string& name, int W, int H, int b)
{
    // Rounds up, so that a partial bucket at the right or bottom counts. For 200 x 100 with b = 24
    // this gives 9 x 5 buckets, the last column 8 pixels wide and the last row 4 high.
    const int nx = (W + b - 1) / b, ny = (H + b - 1) / b;
    std::vector<std::pair<int, int>> o;
    if (name == "vertical") {
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y)
                o.push_back({x, y});
    } else if (name == "zigzag") {
        // Even rows run left to right and odd rows back again: with nx = 9, row 1 starts at column
        // 8.
        for (int y = 0; y < ny; ++y)
            for (int i = 0; i < nx; ++i)
                o.push_back({y % 2 ? nx - 1 - i : i, y});
    } else if (name == "circle") {
        std::vector<std::pair<double, std::pair<int, int>>> d;
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                // The centre is that of the bucket as cut by the image, not of the full square.
                // With W = 200 and b = 24 the last column spans 192 to 200, so its centre lies 96
                // right of the middle; uncut it would be 104, and the order could change.
                const double cx = (x * b + std::min((x + 1) * b, W)) / 2.0 - W / 2.0;
                const double cy = (y * b + std::min((y + 1) * b, H)) / 2.0 - H / 2.0;
                d.push_back({cx * cx + cy * cy, {x, y}});
            }
        // Buckets equally far from the middle must keep the row by row order they were pushed in.
        // A plain sort could swap them, and the comparison is bucket by bucket.
        std::stable_sort(d.begin(), d.end(), [](auto& a, auto& c) { return a.first < c.first; });
        for (auto& e : d)
            o.push_back(e.second);
    } else if (name == "spiral") {
        // Walk right, down, left, up with growing legs from the centre bucket.
        int x = (nx - 1) / 2, y = (ny - 1) / 2;
        std::vector<bool> seen(size_t(nx * ny), false);
        // Steps off the grid add nothing, but the walk itself goes on through them. On a grid
        // wider than high it must leave at the top and bottom to reach the far columns.
        auto visit = [&](int px, int py) {
            if (px >= 0 && px < nx && py >= 0 && py < ny && !seen[size_t(py * nx + px)]) {
                seen[size_t(py * nx + px)] = true;
                o.push_back({px, py});
            }
        };
        visit(x, y);
        const int dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // The legs come in pairs of equal length: 1 right, 1 down, 2 left, 2 up, 3 right and so
        // on. The count is tested only between pairs; steps taken after the last bucket is found
        // add nothing, since visit skips what is seen or outside. A single bucket needs no leg.
        for (int leg = 1; int(o.size()) < nx * ny; ++leg)
            for (int turn = 0; turn < 2; ++turn) {
                // Numbers the legs in a row and takes them modulo four: leg 1 gives directions 0
                // and 1, leg 2 gives 2 and 3, and leg 3 starts again at 0.
                const int d = ((leg - 1) * 2 + turn) % 4;
                for (int k = 0; k < leg; ++k) {
                    x += dirs[d][0];
                    y += dirs[d][1];
                    visit(x, y);
                }
            }
    } else {
        // Serves "horizontal" and also any unknown name, which is how the test states that an
        // unrecognised order falls back to rows.
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                o.push_back({x, y});
    }
    return o;
}

} // namespace

TEST(Buckets, EveryPixelExactlyOnceForEachBucketSize)
{
    // None of these sizes divides 200 or 100, so every pass has cut buckets at the right and
    // bottom edges.
    for (const int b : {16, 24, 7}) {
        const RecImage* im = render(
            200, 100,
            [&] {
                perspective(60);
                bucketSize(b, b);
            },
            busyScene);
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(im->width, 200);
        EXPECT_EQ(im->height, 100);
        EXPECT_EQ(im->entry, 4);
        ASSERT_EQ(im->formats, (std::vector<std::string>{"r", "g", "b", "a"}));
        for (unsigned t : im->types)
            EXPECT_EQ(t, unsigned(PkDspyUnsigned8));
        // A count of one rules out both a gap (0) and an overlap between buckets (2 or more).
        for (int h : im->hits)
            ASSERT_EQ(h, 1) << "bucket size " << b;
        // The far corner is exclusive, so x1 - x0 is the width. Buckets at the edge may be smaller
        // than b, hence an upper bound only, but each must still start on a multiple of b.
        for (const RecRect& r : im->rects) {
            EXPECT_LE(r.x1 - r.x0, b);
            EXPECT_LE(r.y1 - r.y0, b);
            EXPECT_EQ(r.x0 % b, 0);
            EXPECT_EQ(r.y0 % b, 0);
        }
        EXPECT_EQ(im->closes, 1);
    }
}

TEST(Buckets, OrdersWithOneThread)
{
    // With one thread the buckets reach the driver in the order they are rendered. With several,
    // the order of arrival would depend on which finishes first and could not be compared.
    ThreadsEnv one("1");
    for (const char* name : {"horizontal", "vertical", "zigzag", "spiral", "circle", "nosuchorder"}) {
        // Drops messages left by earlier work, so that the count below belongs to this name alone.
        Messages::take();
        const RecImage* im = render(
            200, 100,
            [&] {
                bucketSize(24, 24);
                bucketOrder(name);
            },
            nullptr);
        ASSERT_NE(im, nullptr);
        const auto want = orderOf(name, 200, 100, 24);
        ASSERT_EQ(im->rects.size(), want.size()) << name;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(im->rects[i].x0, want[i].first * 24) << name << " bucket " << i;
            EXPECT_EQ(im->rects[i].y0, want[i].second * 24) << name << " bucket " << i;
        }
        const std::vector<Message> m = Messages::take();
        // The unknown name must be reported exactly once and still give a whole image; the known
        // names must raise no such error.
        EXPECT_EQ(Messages::count(m, RIE_BADTOKEN), std::string(name) == "nosuchorder" ? 1 : 0) << name;
    }
}

TEST(Buckets, ImageIndependentOfThreadsAndBucketSize)
{
    auto frame = [](int bucket) {
        return pixelsOf(render(
            120, 90,
            [&] {
                perspective(60);
                bucketSize(bucket, bucket);
                RiPixelSamples(3, 3);
            },
            busyScene));
    };
    // The reference frame is rendered inside its own block so that the thread setting ends with
    // it. The frames compared below then run with the default number of threads.
    std::vector<unsigned char> single;
    {
        ThreadsEnv one("1");
        single = frame(16);
    }
    EXPECT_EQ(frame(16), single);
    // At 7 pixels the 120 x 90 image has a last column one pixel wide, while 64 leaves just four
    // buckets. Both must match the 16 pixel reference to the byte.
    EXPECT_EQ(frame(7), single) << "the filter reaches across bucket edges";
    EXPECT_EQ(frame(64), single);
}

// Two layers of the same grid in one mesh, the red one first: a face of the second layer lies
// exactly on the first's, so only the order of the triangles decides which shows. The grid mixes
// triangles, squares and concave pentagons, and is large enough that its vertices, faces and
// triangles are moved, cut and binned in many pieces on many threads. Wavy, it shadows itself
// where its light traces shadows, through the ray tracer's structure of every triangle, built on
// as many threads.
void layeredGrid(bool wavy = false, bool traced = false)
{
    // Each layer has 131 x 131 = 17161 grid vertices and 16900 cells, of which 5633 are pentagons
    // that add a vertex each. That makes 22794 vertices a layer.
    const int G = 130;
    std::vector<float> P, Cs;
    std::vector<RtInt> nverts, verts;
    for (int layer = 0; layer < 2; ++layer) {
        const RtInt first = RtInt(P.size() / 3);
        // Appends position and colour together, so that P and Cs stay parallel with one entry per
        // vertex, and returns the index of the new vertex. Colour depends on the layer alone: red
        // for the first, green for the second.
        auto vertex = [&](float x, float y) {
            P.insert(P.end(), {x, y, wavy ? 6.0f + 0.5f * std::sin(3 * x) * std::cos(2 * y) : 6.0f});
            Cs.insert(Cs.end(), {layer == 0 ? 1.0f : 0.0f, layer == 0 ? 0.0f : 1.0f, 0.0f});
            return RtInt(P.size() / 3 - 1);
        };
        for (int j = 0; j <= G; ++j)
            for (int i = 0; i <= G; ++i)
                vertex(-4.0f + 8.0f * float(i) / G, -3.0f + 6.0f * float(j) / G);
        // Works because the whole grid of a layer is appended before any pentagon's extra vertex.
        // Adding vertices between first and the grid loop, or within it, would shift these
        // indices.
        auto at = [&](int i, int j) { return first + RtInt(j * (G + 1) + i); };
        for (int j = 0; j < G; ++j)
            for (int i = 0; i < G; ++i) {
                const RtInt a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                // Cells on a diagonal share a shape and neighbouring diagonals differ, so faces of
                // three, four and five vertices alternate all over the mesh. Both layers make the
                // same choice for the same cell, which keeps their faces coincident.
                switch ((i + j) % 3) {
                case 0:
                    nverts.insert(nverts.end(), {3, 3});
                    verts.insert(verts.end(), {a, b, c, a, c, d});
                    break;
                case 1:
                    nverts.push_back(4);
                    verts.insert(verts.end(), {a, b, c, d});
                    break;
                default: {
                    // The top edge's middle pushed into the cell: a concave corner.
                    const RtInt m = vertex(-4.0f + 8.0f * (float(i) + 0.5f) / G, -3.0f + 6.0f * (float(j) + 0.7f) / G);
                    nverts.push_back(5);
                    // The extra vertex goes between c and d, where it lies along the outline; any
                    // other place in the list would make the polygon cross itself.
                    verts.insert(verts.end(), {a, b, c, m, d});
                    break;
                }
                }
            }
    }
    // Low over the waves, so that their crests stand in its way.
    const float from[3] = {wavy ? 3.0f : 0.3f, 0.4f, -1};
    if (traced) {
        float intensity = 1, to[3] = {0, 0, 0}, bias = 0.05f;
        // The shadow map parameter is a string, so its value below is &map, the address of the
        // pointer. The word takes the place of a map's file name and asks for traced shadows.
        const char* map = "raytrace";
        RtToken lt[] = {(RtToken) "intensity", (RtToken) "from", (RtToken) "to", (RtToken) "shadowmap", (RtToken) "bias"};
        RtPointer lv[] = {&intensity, const_cast<float*>(from), to, &map, &bias};
        // Kept in a named string so that the pointer from c_str() stays valid through the light
        // call.
        const std::string light = shader("shadowdistantlight");
        RiLightSourceV((RtToken)light.c_str(), 5, lt, lv);
        // Set before the mesh is issued, since attributes apply to the geometry that follows them.
        // It makes the mesh visible to traced rays, so that it can cast shadows on itself.
        int on = 1;
        RtToken vt[] = {(RtToken) "integer trace"};
        RtPointer vv[] = {&on};
        RiAttributeV((RtToken) "visibility", 1, vt, vv);
    } else {
        distantLight(1, from[0], from[1], from[2]);
    }
    surface("kyplastic");
    RtToken t[] = {(RtToken) "P", (RtToken) "Cs"};
    RtPointer v[] = {P.data(), Cs.data()};
    RiPointsPolygonsV(RtInt(nverts.size()), nverts.data(), verts.data(), 2, t, v);
}

TEST(Buckets, ImageOfAManyPieceMeshIndependentOfThreadsWithTheFirstOfCoincidentFacesShown)
{
    const auto frame = [](bool wavy, bool traced) {
        return pixelsOf(render(
            160, 120,
            [&] {
                perspective(60);
                bucketSize(16, 16);
            },
            [wavy, traced] { layeredGrid(wavy, traced); }));
    };
    // One flag drives both arguments of frame: the flat mesh is lit without tracing, the wavy one
    // with it.
    for (const bool traced : {false, true}) {
        SCOPED_TRACE(traced ? "wavy, shadows traced" : "flat");
        std::vector<unsigned char> single;
        {
            ThreadsEnv one("1");
            single = frame(traced, traced);
        }
        ASSERT_EQ(single.size(), size_t(160 * 120 * 4));
        int covered = 0, second = 0;
        for (size_t i = 0; i < single.size(); i += 4) {
            // Counts pixels with any alpha, to show that the mesh fills over half the picture; an
            // empty frame would pass the colour test below.
            covered += single[i + 3] > 0;
            // The first layer is pure red and the second pure green, so a pixel with more green
            // than red shows the wrong layer.
            second += single[i + 1] > single[i];
        }
        EXPECT_GT(covered, 160 * 120 / 2);
        EXPECT_EQ(second, 0) << "the later layer shows through";
        if (traced) {
            // The same waves without tracing must look different. Otherwise no shadow would be in
            // the picture, and the thread comparison below would say nothing about the ray tracer.
            ThreadsEnv one("1");
            EXPECT_NE(single, frame(true, false)) << "the waves shadow one another";
        }
        for (const char* n : {"3", "7"}) {
            ThreadsEnv threads(n);
            EXPECT_EQ(frame(traced, traced), single) << n << " threads";
        }
    }
}

TEST(Buckets, CropWindowDeliversItsPart)
{
    const RecImage* whole = render(200, 100, [] { perspective(60); }, busyScene);
    ASSERT_NE(whole, nullptr);
    // Copied before the second render, so that the comparison does not depend on how long the
    // first result stays valid.
    const RecImage full = *whole;
    const RecImage* crop = render(
        200, 100,
        [] {
            perspective(60);
            RiCropWindow(0.2f, 0.5f, 0.3f, 0.6f);
        },
        busyScene);
    ASSERT_NE(crop, nullptr);
    // The window from 0.2 to 0.5 of 200 columns covers 40 up to 100, which is 60 wide; 0.3 to 0.6
    // of 100 rows covers 30 up to 60. Hence also the offsets 40 and 30 in the pixel comparison.
    ASSERT_EQ(crop->width, 60);
    ASSERT_EQ(crop->height, 30);
    for (int h : crop->hits)
        ASSERT_EQ(h, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(crop->at(x, y, c), full.at(x + 40, y + 30, c)) << x << "," << y;
}

TEST(Buckets, PixelCropWindowsHitExactlyTheirPixels)
{
    struct Size
    {
        int w, h;
    };
    for (const Size s : {Size{200, 100}, Size{640, 480}, Size{333, 77}}) {
        const int lefts[] = {0, 1, 7, s.w / 3, s.w - 2, s.w - 1};
        const int tops[] = {0, 3, s.h / 2, s.h - 1};
        for (const int left : lefts)
            for (const int right : {left, std::min(s.w - 1, left + 13), s.w - 1})
                for (const int top : tops)
                    for (const int bottom : {top, s.h - 1}) {
                        if (right < left || bottom < top)
                            continue;
                        // left and right are both inside the window, so the far edge is taken at
                        // right + 1: columns 7 to 20 of 200 give 0.035 to 0.105 and must yield 14
                        // columns. Such quotients are seldom exact in float, so multiplying back
                        // may land just beside the whole number, and a careless rounding would
                        // gain or lose a column.
                        const float xmin = float(left) / float(s.w), xmax = std::min(1.0f, float(right + 1) / float(s.w));
                        const float ymin = float(top) / float(s.h), ymax = std::min(1.0f, float(bottom + 1) / float(s.h));
                        const RecImage* im = render(s.w, s.h, [&] { RiCropWindow(xmin, xmax, ymin, ymax); }, nullptr);
                        ASSERT_NE(im, nullptr);
                        EXPECT_EQ(im->width, right - left + 1) << s.w << " " << left << ".." << right;
                        EXPECT_EQ(im->height, bottom - top + 1) << s.h << " " << top << ".." << bottom;
                    }
    }
}

TEST(Displays, FormatsParametersAndSecondDisplay)
{
    // The context is built by hand here, since the test needs several displays with parameters of
    // their own.
    RecState* s = recorder();
    s->clear();
    Messages::take();
    void* user = reinterpret_cast<void*>(0x1234);
    void* fn = reinterpret_cast<void*>(&Messages::handler);
    RiBegin(RI_NULL);
    RiErrorHandler(Messages::handler);
    RiFormat(96, 64, 1);
    perspective(60);
    // Declares the type once, so that the bare token "userdata" can be used below. The delay
    // carries its type inside the token instead.
    RiDeclare((char*)"userdata", (char*)"pointer");
    float delay = 2000;
    RtToken t[] = {(RtToken) "function", (RtToken) "userdata", (RtToken) "float delay"};
    // For the pointer parameters the value is the address of the variable that holds the pointer.
    // The driver should then record the pointer itself, which is checked further down.
    RtPointer v[] = {&fn, &user, &delay};
    RiDisplayV((char*)"first", (RtToken)recDriver().c_str(), (RtToken) "rgba", 3, t, v);
    float failAfter = 2;
    RtToken t2[] = {(RtToken) "float failafter"};
    RtPointer v2[] = {&failAfter};
    // The leading plus adds a display beside the first instead of replacing it, and is not part of
    // the name the driver sees: the image is recorded as "second".
    RiDisplayV((char*)"+second", (RtToken)recDriver().c_str(), (RtToken) "rgba", 1, t2, v2);
    // Two displays that cannot open: this path does not exist and counts as RIE_NOFILE, while the
    // next names a library that is no display driver and counts as RIE_BADFILE. Neither may
    // disturb the two good ones.
    RiDisplayV((char*)"+missing", (RtToken) "/no/such/driver.dpy", (RtToken) "rgba", 0, nullptr, nullptr);
    const std::string noEntries = home() + "/bin/librikit.so";
    RiDisplayV((char*)"+noentries", (RtToken)noEntries.c_str(), (RtToken) "rgba", 0, nullptr, nullptr);
    bucketSize(16, 16);
    RiWorldBegin();
    busyScene();
    RiWorldEnd();
    RiEnd();
    const std::vector<Message> m = Messages::take();
    EXPECT_EQ(Messages::count(m, RIE_NOFILE), 1);
    EXPECT_EQ(Messages::count(m, RIE_BADFILE), 1);
    ASSERT_EQ(s->images.size(), 2u);
    const RecImage& a = *s->images[0];
    const RecImage& b = *s->images[1];
    EXPECT_EQ(a.name, "first");
    EXPECT_EQ(b.name, "second");
    EXPECT_EQ(a.driver, recDriver());
    // The request's parameters, then the camera's matrices that every driver is given.
    ASSERT_EQ(a.params.size(), 5u);
    EXPECT_EQ(a.params[3].name, "Nl");
    EXPECT_EQ(a.params[4].name, "NP");
    EXPECT_EQ(a.params[4].vcount, 16);
    for (int i = 0; i < 2; ++i) {
        const RecParam& p = a.params[size_t(i)];
        EXPECT_EQ(p.name, i == 0 ? "function" : "userdata");
        EXPECT_EQ(p.vtype, 'p');
        EXPECT_EQ(p.vcount, 1);
        ASSERT_EQ(p.bytes.size(), sizeof(void*));
        // The recorded value is raw bytes, so it is copied into a pointer variable rather than
        // read through a cast, which could break alignment and aliasing rules.
        void* got;
        std::memcpy(&got, p.bytes.data(), sizeof(void*));
        EXPECT_EQ(got, i == 0 ? fn : user);
    }
    EXPECT_EQ(a.params[2].vtype, 'f');
    EXPECT_EQ(a.closes, 1);
    EXPECT_EQ(b.closes, 1);
    // The first saw every bucket, from several threads at once.
    for (int h : a.hits)
        ASSERT_EQ(h, 1);
    if (std::thread::hardware_concurrency() > 1)
        EXPECT_GT(a.maxConcurrent, 1);
    // The second stopped after its failing call; the first went on.
    EXPECT_LT(b.dataCalls, int(a.rects.size()));
    // Two calls succeed and the third fails, so at least three were made. Others may have been
    // under way on other threads, hence a range; the upper bound is the 24 buckets of a 96 x 64
    // image at 16 pixels.
    EXPECT_GE(b.dataCalls, 3);
    EXPECT_EQ(a.dataAfterClose + b.dataAfterClose, 0);
}

TEST(Displays, FailingDataCallEndsThatImageOnly)
{
    // One thread makes the number of calls exact: no other call can be under way when one fails.
    ThreadsEnv one("1");
    RecState* s = recorder();
    s->clear();
    RiBegin(RI_NULL);
    RiErrorHandler(Messages::handler);
    RiFormat(64, 64, 1);
    float failAfter = 3;
    RtToken t[] = {(RtToken) "float failafter"};
    RtPointer v[] = {&failAfter};
    RiDisplayV((char*)"a", (RtToken)recDriver().c_str(), (RtToken) "rgba", 1, t, v);
    RiDisplayV((char*)"+b", (RtToken)recDriver().c_str(), (RtToken) "rgb", 0, nullptr, nullptr);
    RiWorldBegin();
    RiWorldEnd();
    RiEnd();
    Messages::take();
    ASSERT_EQ(s->images.size(), 2u);
    // Three calls succeed and the fourth reports the failure, after which no more come. The other
    // display still gets all 16 buckets of the 64 x 64 image.
    EXPECT_EQ(s->images[0]->dataCalls, 4);
    EXPECT_EQ(s->images[0]->closes, 1);
    EXPECT_EQ(s->images[1]->dataCalls, 16);
    EXPECT_EQ(s->images[1]->formats, (std::vector<std::string>{"r", "g", "b"}));
}

namespace {
// The stopper runs on several render threads at once, so what it changes is atomic. A negative
// g_stopAfter means it never stops the frame, and a zero g_firstStop means no stop has been asked
// for yet.
std::atomic<int> g_stopperCalls{0};
std::atomic<int> g_stopAfter{-1};
std::atomic<long long> g_firstStop{0};
std::atomic<bool> g_stopperOnSceneThread{false};
std::thread::id g_sceneThread;
int stopper()
{
    if (std::this_thread::get_id() == g_sceneThread)
        g_stopperOnSceneThread = true;
    // Each call takes its own number from the increment, even when threads race. With g_stopAfter
    // = 5 the first five calls return 0, and the sixth and later ones return 1.
    const int n = ++g_stopperCalls;
    if (g_stopAfter >= 0 && n > g_stopAfter) {
        long long expected = 0;
        const long long now = std::chrono::steady_clock::now().time_since_epoch().count();
        // Stores the time only while the value is still 0, so later stops leave the first time in
        // place.
        g_firstStop.compare_exchange_strong(expected, now);
        return 1;
    }
    return 0;
}
} // namespace

TEST(Threads, SceneOnOneThreadRenderOnAnotherWithStopper)
{
    RecState* s = recorder();
    // The stopped frame comes first and the whole one second, which also shows that a stop does
    // not carry over into the next context.
    for (const int stopAfter : {5, -1}) {
        s->clear();
        Messages::take();
        g_stopperCalls = 0;
        g_stopAfter = stopAfter;
        g_firstStop = 0;
        g_stopperOnSceneThread = false;
        // Recorded before any rendering starts, because the stopper reads this plain variable from
        // other threads.
        g_sceneThread = std::this_thread::get_id();
        RiBegin(RI_NULL);
        RiErrorHandler(Messages::handler);
        RiFormat(320, 240, 1);
        perspective(60);
        bucketSize(16, 16);
        int (*fn)() = stopper;
        RtToken t[] = {(RtToken) "stopper_function"};
        RtPointer v[] = {&fn};
        RiOptionV((RtToken) "render", 1, t, v);
        RiDisplayV((char*)"a", (RtToken)recDriver().c_str(), (RtToken) "rgba", 0, nullptr, nullptr);
        // The second display ends its image early: its warning comes from a render thread.
        float failAfter = 2;
        RtToken ft[] = {(RtToken) "float failafter"};
        RtPointer fv[] = {&failAfter};
        RiDisplayV((char*)"+b", (RtToken)recDriver().c_str(), (RtToken) "rgba", 1, ft, fv);
        RiWorldBegin();
        busyScene();
        RiAttributeEnd(); // out of its block: reported from here, ignored
        // The context was begun on this thread but is rendered and ended on another, so it must
        // not be bound to the thread that opened it. The join comes before any result is read.
        std::thread other([] {
            RiWorldEnd();
            RiEnd();
        });
        other.join();
        const long long end = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::vector<Message> m = Messages::take();
        EXPECT_EQ(Messages::count(m, RIE_NESTING), 1);
        ASSERT_EQ(s->images.size(), 2u);
        EXPECT_EQ(s->images[0]->closes, 1);
        EXPECT_EQ(s->images[1]->closes, 1);
        EXPECT_EQ(s->images[1]->dataAfterClose, 0);
        // Calls already under way on other threads may still come; none starts after the failure is seen.
        EXPECT_LE(s->images[1]->dataCalls, 2 + int(std::thread::hardware_concurrency()));
        int ended = 0;
        for (const Message& msg : m)
            if (msg.code == RIE_SYSTEM && msg.severity == RIE_WARNING) {
                ++ended;
                EXPECT_NE(msg.thread, g_sceneThread);
            }
        // The warning is due once, and only if the third call, the failing one, was reached; a
        // frame stopped early may end before that.
        EXPECT_EQ(ended, s->images[1]->dataCalls >= 3 ? 1 : 0);
        EXPECT_GT(g_stopperCalls.load(), 0);
        EXPECT_FALSE(g_stopperOnSceneThread.load()) << "the stopper is called from the render threads";
        int delivered = 0;
        for (int h : s->images[0]->hits)
            delivered += h;
        if (stopAfter >= 0) {
            EXPECT_LT(delivered, 320 * 240);
            ASSERT_GT(g_firstStop.load(), 0);
#ifndef KY_RIKIT_UNDER_TSAN
            // Under the thread sanitizer every access is checked: the time limit holds for the real build.
            EXPECT_LT(std::chrono::steady_clock::duration(end - g_firstStop.load()), std::chrono::milliseconds(100));
#else
            (void)end;
#endif
        } else {
            EXPECT_EQ(delivered, 320 * 240) << "the next frame renders whole";
        }
    }
}

TEST(Messages, NestingNotStartedMissingShaderAndRecovery)
{
    Messages::take();
    // Installed before RiBegin, so that the error of the very next call is caught too.
    RiErrorHandler(Messages::handler);
    RiWorldBegin(); // before RiBegin
    RiBegin(RI_NULL);
    RiWorldEnd();   // no world open
    RiFrameEnd();
    RiAttributeEnd();
    RiFormat(16, 16, 1);
    RiWorldBegin();
    RiFormat(32, 32, 1); // an option inside the world
    RtLightHandle missing = RiLightSourceV((RtToken) "nosuchlight", 0, nullptr, nullptr);
    EXPECT_EQ(missing, nullptr);
    RiSurfaceV((RtToken) "nosuchsurface", 0, nullptr, nullptr);
    RiSurfaceV((RtToken) "defaultmaterial", 0, nullptr, nullptr); // a standard model's name
    float one = 1;
    // Two different faults: the first token is undeclared and gives RIE_BADTOKEN, the second has a
    // misspelt type and gives RIE_SYNTAX.
    RtToken t[] = {(RtToken) "nosuch", (RtToken) "floot x"};
    RtPointer v[] = {&one, &one};
    RiAttributeV((RtToken) "user", 2, t, v);
    RiWorldEnd();
    RiEnd();
    const std::vector<Message> m = Messages::take();
    EXPECT_EQ(Messages::count(m, RIE_NOTSTARTED), 1);
    // The three are the RiWorldEnd, RiFrameEnd and RiAttributeEnd issued with no matching block
    // open.
    EXPECT_EQ(Messages::count(m, RIE_NESTING), 3);
    EXPECT_EQ(Messages::count(m, RIE_NOTOPTIONS), 1);
    EXPECT_EQ(Messages::count(m, RIE_NOSHADER), 2);
    EXPECT_EQ(Messages::count(m, RIE_BADTOKEN), 1);
    EXPECT_EQ(Messages::count(m, RIE_SYNTAX), 1);
    for (const Message& x : m)
        EXPECT_EQ(x.severity, x.code == RIE_UNIMPLEMENT ? RIE_WARNING : RIE_ERROR) << x.text;
    // The state stayed whole: the next context renders.
    const RecImage* im = render(8, 8, nullptr, nullptr);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->width, 8);
    RiErrorHandler(nullptr);
}

TEST(Messages, BadSizesAreRangeErrors)
{
    Messages::take();
    const RecImage* im = render(0, 10, nullptr, nullptr);
    EXPECT_EQ(im, nullptr);
    std::vector<Message> m = Messages::take();
    EXPECT_GE(Messages::count(m, RIE_RANGE), 1);
    const RecImage* b = render(40, 30, [] { bucketSize(0, -3); }, nullptr);
    ASSERT_NE(b, nullptr);
    m = Messages::take();
    // Two bad values in one option give one error, and the bucket size stays at 16. A 40 x 30
    // image then has 3 x 2 = 6 buckets.
    EXPECT_EQ(Messages::count(m, RIE_RANGE), 1);
    for (const RecRect& r : b->rects) {
        EXPECT_EQ(r.x0 % 16, 0);
        EXPECT_LE(r.x1 - r.x0, 16);
    }
    EXPECT_EQ(b->rects.size(), 6u);
}

// The filters against a numpy/scipy transcription of their formulas.
TEST(Filters, AgreeWithTheirFormulas)
{
    struct F
    {
        const char* name;
        RtFilterFunc f;
    };
    const F filters[] = {{"box", RiBoxFilter},         {"triangle", RiTriangleFilter},
                         {"catmull-rom", RiCatmullRomFilter}, {"gaussian", RiGaussianFilter},
                         {"sinc", RiSincFilter},       {"bessel", RiBesselFilter},
                         {"blackman-harris", RiBlackmanHarrisFilter}, {"mitchell", RiMitchellFilter}};
    // Quoted: the clone's folder may hold blanks.
    const std::string cmd = std::string(KY_PYTHON) + " '" + KY_RIKIT_TESTDATA + "/filters.py'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    // Reads to the end of the output before pclose; closing early could cut the script off while
    // it is still writing and turn its exit status into a failure.
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
        out.append(buf, n);
    ASSERT_EQ(pclose(p), 0) << out;
    std::istringstream in(out);
    std::string name;
    double x, y, xw, yw, want;
    int rows = 0;
    // Each row holds a filter name, the position, the two widths and the expected value. The loop
    // ends at the first row that does not parse, so the row count below is needed to notice output
    // that is short or broken.
    while (in >> name >> x >> y >> xw >> yw >> want) {
        const F* f = nullptr;
        for (const F& c : filters)
            if (name == c.name)
                f = &c;
        ASSERT_NE(f, nullptr) << name;
        EXPECT_NEAR(f->f(float(x), float(y), float(xw), float(yw)), want, 1e-6)
            << name << " " << x << " " << y << " " << xw << " " << yw;
        ++rows;
    }
    // Demands more than 160 rows, an average of over 20 for each of the eight filters, so that
    // empty output cannot pass.
    EXPECT_GT(rows, 8 * 20);
}
