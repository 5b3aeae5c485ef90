// The vertex-buffer pack drawing a real mesh into a frame-buffer object: its paths against
// immediate mode, the arrays it enables, the binds it makes and the state it leaves.
#include "kyglfixture.h"
#include "kyapptestcore.h"

#include "opengl/kyglextensions.h"
#include "opengl/kyvbopack.h"
#include "shapes/kyprimindexbuffer.h"

#include <QtCore/QSet>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A fan of triangles over the view, each corner with its own normal and texture coordinates.
struct KyPackMesh
{
    std::vector<float> positions, normals, uvs;
    std::vector<unsigned> indices;

    KyPackMesh()
    {
        // The loop runs to i = 12 inclusive, so the rim holds 13 points, the last at the angle of
        // the first. With the centre that makes 14 vertices, and the last triangle (0, 12, 13)
        // needs no wrap back to index 1.
        const int rim = 12;
        positions = {0.0f, 0.0f, 0.0f};
        normals = {0.0f, 0.0f, 1.0f};
        uvs = {0.5f, 0.5f};
        for (int i = 0; i <= rim; ++i) {
            const float a = 6.2831853f * float(i) / float(rim);
            positions.insert(positions.end(), {0.9f * std::cos(a), 0.9f * std::sin(a), 0.0f});
            // 0.6² + 0.8² = 1, so the tilted normals have unit length and light correctly without
            // GL_NORMALIZE.
            normals.insert(normals.end(), {0.6f * std::cos(a), 0.6f * std::sin(a), 0.8f});
            uvs.insert(uvs.end(), {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 1; i <= rim; ++i)
            indices.insert(indices.end(), {0u, unsigned(i), unsigned(i + 1)});
    }
};

// Holds one mesh in two forms: plain arrays for immediate mode and buffer objects for the pack.
// Both ways of drawing read the same numbers, so their pictures can be compared pixel by pixel.
class KyVBOPackTest : public KyGLFixture
{
protected:
    void SetUp() override
    {
        KyGLFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the first OpenGL call.
        if (HasFatalFailure())
            return;
        m_buffers = std::make_unique<Buffers>();
        // Sizes are in bytes, 4 for each float or unsigned: 14 vertices of 3 floats make 168
        // bytes.
        m_buffers->positions.setData(qint64(m_mesh.positions.size() * 4), m_mesh.positions.data(), GL_STATIC_DRAW);
        m_buffers->normals.setData(qint64(m_mesh.normals.size() * 4), m_mesh.normals.data(), GL_STATIC_DRAW);
        m_buffers->uvs.setData(qint64(m_mesh.uvs.size() * 4), m_mesh.uvs.data(), GL_STATIC_DRAW);
        KyPrimIndexBuffer prim;
        prim.setCount(int(m_mesh.indices.size()));
        prim.getBuffer()->setData(qint64(m_mesh.indices.size() * 4), m_mesh.indices.data(), GL_STATIC_DRAW);
        m_prims.append(prim);
        // Uploading may leave a buffer bound. Zero on both targets gives every test the unbound
        // start that expectCleanState later looks for.
        KyVertexBuffer::bindBuffer(0);
        KyElementBuffer::bindBuffer(0);
        for (int unit = 0; unit < 2; ++unit)
            m_textures[unit] = makeTexture(unit);
    }
    // GoogleTest runs this even when SetUp failed, hence the check on gl. Textures, index entries
    // and vertex buffers all go before the base TearDown.
    void TearDown() override
    {
        if (gl)
            gl->glDeleteTextures(2, m_textures.data());
        m_prims.clear();
        m_buffers.reset();
        KyGLFixture::TearDown();
    }

    // A 4 × 4 checker of two colours, different for each unit.
    GLuint makeTexture(int unit)
    {
        std::vector<unsigned char> texels;
        for (int i = 0; i < 16; ++i) {
            // Column plus row decides the square: texel 4 (column 0, row 1) is odd, texel 5
            // (column 1, row 1) is even.
            const bool odd = ((i % 4) + (i / 4)) % 2;
            const unsigned char c = odd ? 255 : (unit ? 60 : 120);
            // Unit 0 alternates (255, 0, 255) with (120, 135, 120), unit 1 (255, 255, 200) with
            // (60, 60, 200).
            texels.insert(texels.end(), {c, unit ? c : (unsigned char)(255 - c), (unsigned char)(unit ? 200 : c), 255});
        }
        GLuint name = 0;
        gl->glGenTextures(1, &name);
        gl->glBindTexture(GL_TEXTURE_2D, name);
        // Only level 0 is uploaded. The default minifying filter wants mipmaps and would leave the
        // texture incomplete, so that it would not be applied.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return name;
    }

    // Lighting shows the normals, a texture on each unit shows its coordinates.
    void setUpState(bool lighting, int textureSets)
    {
        // Called before each of the two drawings, so both start from a cleared frame and the same
        // fixed-function state.
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glColor3f(0.9f, 0.8f, 0.7f);
        if (lighting) {
            gl->glEnable(GL_LIGHTING);
            gl->glEnable(GL_LIGHT0);
            // A fourth component of 0 makes the light directional: every point of the fan is lit
            // from the same direction, and shading varies with the normal alone.
            const GLfloat position[4] = {0.3f, 0.5f, 1.0f, 0.0f};
            gl->glLightfv(GL_LIGHT0, GL_POSITION, position);
        } else {
            gl->glDisable(GL_LIGHTING);
        }
        // Walks both units whatever textureSets is, because a unit enabled by an earlier case
        // would otherwise stay on.
        for (int unit = 0; unit < 2; ++unit) {
            gl->glActiveTexture(GL_TEXTURE0 + unit);
            gl->glBindTexture(GL_TEXTURE_2D, m_textures[size_t(unit)]);
            if (unit < textureSets)
                gl->glEnable(GL_TEXTURE_2D);
            else
                gl->glDisable(GL_TEXTURE_2D);
            // Modulating multiplies the texel into the incoming colour, so the lighting and the
            // first unit's texture still show after the second.
            gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
        gl->glActiveTexture(GL_TEXTURE0);
    }

    void drawImmediate(bool normals, int textureSets)
    {
        gl->glBegin(GL_TRIANGLES);
        for (const unsigned i : m_mesh.indices) {
            if (normals)
                gl->glNormal3fv(&m_mesh.normals[3 * i]);
            for (int unit = 0; unit < textureSets; ++unit)
                gl->glMultiTexCoord2fv(GL_TEXTURE0 + unit, &m_mesh.uvs[2 * i]);
            // The position comes last: glVertex emits the corner with whatever normal and texture
            // coordinates are current at that moment.
            gl->glVertex3fv(&m_mesh.positions[3 * i]);
        }
        gl->glEnd();
    }

    // Every texture set reads the same uvs buffer, as drawImmediate does. The pack is given the
    // addresses of the fixture's buffers, so it is meant for use within the test.
    KyVBOPack makePack(bool normals, int textureSets)
    {
        KyVBOPack pack;
        pack.setVertexBuffer(&m_buffers->positions, 3, GL_FLOAT, 0);
        pack.setNormalBuffer(&m_buffers->normals, GL_FLOAT, 0);
        for (int unit = 0; unit < textureSets; ++unit)
            pack.setTexCoordBuffer(&m_buffers->uvs, unit, 2, GL_FLOAT, 0);
        pack.setNumTexCoordSets(textureSets);
        pack.setArraysUsed(true, normals, textureSets > 0);
        return pack;
    }

    // Every client array of every unit is off and no buffer is bound.
    void expectCleanState()
    {
        GLint units = 0;
        gl->glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        for (const GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY, GL_EDGE_FLAG_ARRAY})
            EXPECT_FALSE(gl->glIsEnabled(array)) << std::hex << array;
        // The texture coordinate array is enabled separately for each unit, and
        // glClientActiveTexture chooses which one glIsEnabled reports on. Unit 0 is selected again
        // afterwards for later client calls.
        for (int unit = 0; unit < units; ++unit) {
            gl->glClientActiveTexture(GL_TEXTURE0 + unit);
            EXPECT_FALSE(gl->glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << unit;
        }
        gl->glClientActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(KyVertexBuffer::getBoundBuffer(), 0u);
        EXPECT_EQ(KyElementBuffer::getBoundBuffer(), 0u);
    }

    KyPackMesh m_mesh;
    // Made once the context is current, and gone before it.
    struct Buffers
    {
        KyVertexBuffer positions, normals, uvs;
    };
    std::unique_ptr<Buffers> m_buffers;
    KyTArray<KyPrimIndexBuffer> m_prims;
    // Zero until SetUp fills them; glDeleteTextures ignores the name 0.
    std::array<GLuint, 2> m_textures{};
};

class KyVBOPackLogTest : public KyVBOPackTest
{
protected:
    // The test built on this fixture reads the application's log.
    bool needsApplicationCore() const override { return true; }
};

// Kept at namespace scope because the entry point is a plain function pointer, which cannot carry
// captured state.
int kyElementBinds = 0;
void(APIENTRY* kyRealBindBuffer)(GLenum, GLuint) = nullptr;
void APIENTRY kyCountingBindBuffer(GLenum target, GLuint buffer)
{
    // Binding 0 only releases the target, so it is not counted. Every call is still passed on, and
    // the drawing stays real.
    if (target == GL_ELEMENT_ARRAY_BUFFER && buffer != 0)
        ++kyElementBinds;
    kyRealBindBuffer(target, buffer);
}

} // namespace

TEST_F(KyVBOPackTest, EachPathDrawsWhatImmediateModeDraws)
{
    struct Case
    {
        const char* name;
        bool normals;
        int textureSets;
    };
    // Each case adds one kind of array to the one before, so the first that fails points to the
    // array at fault.
    for (const Case& c : {Case{"vertices", false, 0}, Case{"normals", true, 0}, Case{"one texture set", true, 1},
                          Case{"two texture sets", true, 2}}) {
        SCOPED_TRACE(c.name);
        setUpState(c.normals, c.textureSets);
        drawImmediate(c.normals, c.textureSets);
        // Read before setUpState clears the frame for the pack's drawing.
        const QImage expected = readBack();
        setUpState(c.normals, c.textureSets);
        makePack(c.normals, c.textureSets).drawPrimIndexBuffers(m_prims);
        const QImage drawn = readBack();
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
        // The loop below reads the same coordinates in both images, so their sizes must agree
        // first.
        ASSERT_EQ(drawn.size(), expected.size());
        int differ = 0, lit = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                differ += drawn.pixel(x, y) != expected.pixel(x, y);
                lit += qAlpha(drawn.pixel(x, y)) > 0;
                colours.insert(drawn.pixel(x, y));
            }
        // Two blank images would also agree, so the counts below make sure something was drawn.
        // The plain case is left out of the colour count, being one flat colour on the background.
        EXPECT_EQ(differ, 0);
        EXPECT_GT(lit, 1000) << "the fan was drawn";
        if (c.normals || c.textureSets)
            EXPECT_GT(colours.size(), 3) << "shading or texture shows";
        expectCleanState();
    }
}

TEST_F(KyVBOPackTest, AnEmptyVertexBufferLeavesTheVertexArrayOff)
{
    KyVertexBuffer empty;
    empty.setData(0, nullptr, GL_STATIC_DRAW);
    KyVBOPack pack;
    pack.setVertexBuffer(&empty, 3, GL_FLOAT, 0);
    pack.setNormalBuffer(&m_buffers->normals, GL_FLOAT, 0);
    pack.setArraysUsed(true, true, false);
    // Called directly, without a draw, so the arrays it enabled can still be inspected.
    pack.bindVBOs();
    EXPECT_FALSE(gl->glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(gl->glIsEnabled(GL_NORMAL_ARRAY)) << "the normal buffer holds data";
    // A pack whose flags are all off enables nothing.
    KyVBOPack off;
    off.setVertexBuffer(&m_buffers->positions, 3, GL_FLOAT, 0);
    // The normal array is still on from the first pack, so the checks below also expect this bind
    // to turn it off.
    off.bindVBOs();
    EXPECT_FALSE(gl->glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(gl->glIsEnabled(GL_NORMAL_ARRAY));
}

TEST_F(KyVBOPackTest, ATextureUnitAtTheUnitCountChangesNothing)
{
    KyVBOPack pack;
    ASSERT_GT(pack.getNumTexUnits(), 1);
    EXPECT_LE(pack.getNumTexUnits(), KyVBOPack::kMaxTexUnits);
    pack.setTexCoordBuffer(&m_buffers->uvs, 0, 2, GL_FLOAT, 0);
    // The first index past the end and a negative one. These calls pass another buffer and 3
    // components, so one that landed in unit 0 would show as a size of 3 instead of 2.
    for (const int unit : {pack.getNumTexUnits(), -1})
        pack.setTexCoordBuffer(&m_buffers->normals, unit, 3, GL_FLOAT, 0);
    // Asks for one set more than there are units; still only unit 0, the one given a buffer, may
    // come on.
    pack.setNumTexCoordSets(pack.getNumTexUnits() + 1);
    pack.setArraysUsed(false, false, true);
    pack.bindVBOs();
    for (int unit = 0; unit < pack.getNumTexUnits(); ++unit) {
        gl->glClientActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(bool(gl->glIsEnabled(GL_TEXTURE_COORD_ARRAY)), unit == 0) << "unit " << unit;
        GLint size = 0, binding = 0;
        // Size and buffer binding belong to the unit selected by glClientActiveTexture above.
        gl->glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
        gl->glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &binding);
        if (unit == 0) {
            EXPECT_EQ(size, 2);
            EXPECT_EQ(GLuint(binding), m_buffers->uvs.getName());
        }
    }
}

TEST_F(KyVBOPackTest, EntriesSharingAnIndexBufferBindItOnce)
{
    KyPrimIndexBuffer other;
    other.setCount(3);
    const unsigned three[3] = {0, 1, 2};
    other.getBuffer()->setData(sizeof(three), three, GL_STATIC_DRAW);
    KyTArray<KyPrimIndexBuffer> prims;
    // The order is A A B B A. Only a change of buffer should bind, which gives A, B, A: three
    // binds, where one per entry would give five.
    for (const KyPrimIndexBuffer& p : {m_prims[0], m_prims[0], other, other, m_prims[0]})
        prims.append(p);
    // A binding left over from the upload could spare the pack its first bind and lower the count.
    KyElementBuffer::bindBuffer(0);
    KyVBOPack pack = makePack(true, 0);
    kyRealBindBuffer = kyGLEntryPoints.glBindBufferARB;
    ASSERT_NE(kyRealBindBuffer, nullptr);
    // Swapped in only around the draw, with no assertion before it is put back, so an early return
    // cannot leave the counter in the table for later tests.
    kyGLEntryPoints.glBindBufferARB = kyCountingBindBuffer;
    kyElementBinds = 0;
    pack.drawPrimIndexBuffers(prims);
    kyGLEntryPoints.glBindBufferARB = kyRealBindBuffer;
    EXPECT_EQ(kyElementBinds, 3) << "first, other, first again";
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    expectCleanState();
}

TEST_F(KyVBOPackLogTest, AnOpenGLErrorInsideThePackIsLoggedWithItsMethod)
{
    struct Case
    {
        const char* method;
        int components;
        unsigned mode;
    };
    // glVertexPointer takes 2, 3 or 4 components, so 7 raises an error while binding. In the
    // second case the arrays are valid and the unknown primitive mode fails at the draw. Both go
    // through drawPrimIndexBuffers, and the method named in the log tells them apart.
    for (const Case& c : {Case{"KyVBOPack::bindVBOs", 7, GL_TRIANGLES}, Case{"KyVBOPack::drawPrimIndexBuffers", 3, 0x7777}}) {
        SCOPED_TRACE(c.method);
        KyTArray<KyPrimIndexBuffer> prims = m_prims;
        prims[0].setMode(c.mode);
        KyVBOPack pack;
        pack.setVertexBuffer(&m_buffers->positions, c.components, GL_FLOAT, 0);
        pack.setArraysUsed(true, false, false);
        pack.drawPrimIndexBuffers(prims);
        bool found = false;
        // The prefix and the method must stand on the same line. As the cases name different
        // methods, a line logged by the first cannot satisfy the second.
        for (const QString& line : KyAppTest::logLines())
            found = found || (line.startsWith(QLatin1String("OpenGL Error encountered."))
                              && line.contains(QStringLiteral("Method: %1.").arg(QLatin1String(c.method))));
        EXPECT_TRUE(found) << KyAppTest::readLog().toStdString();
        // The clean-up is expected after a failed call too.
        expectCleanState();
    }
}
