#include "kyrendertest.h"

#include "elements/kylight.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kypbuffer.h"
#include "properties/kycolorproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrenderdata.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <cstdlib>

namespace KyRenderTest {

Handler::Handler(const QSize& size, int startingTime, int frames) : m_size(size), m_start(startingTime), m_frames(frames)
{
}

// The call is logged before the callback runs, so a callback finds its own call last in the list.
// The methods that change state call this at their end, so the callback also sees the finished
// state.
void Handler::note(const QString& call) const
{
    calls << call;
    if (onCall)
        onCall(call);
}

void Handler::beginRender()
{
    note(QStringLiteral("beginRender"));
}

void Handler::finishRender()
{
    note(QStringLiteral("finishRender"));
}

void Handler::beginFrame(int frame)
{
    m_frame = QImage(m_size, QImage::Format_ARGB32);
    // A new QImage has undefined content. Filled with 0, pixels that no block covers keep an alpha
    // of 0.
    m_frame.fill(0);
    note(QStringLiteral("beginFrame %1").arg(frame));
}

void Handler::finishFrame()
{
    // The stored image is unaffected by later frames: beginFrame puts a new image into m_frame,
    // and writing to a shared QImage detaches it first.
    finished << m_frame;
    note(QStringLiteral("finishFrame"));
}

void Handler::passData(const KyRenderData& data)
{
    Block block;
    block.x = data.getX();
    block.y = data.getY();
    // A QImage made on foreign memory does not own it, so the deep copy keeps the block valid
    // after the renderer reuses or frees its buffer. Without data or with an empty size the image
    // stays null, the loops below do nothing, and the block is still recorded.
    if (data.data() && data.getWidth() > 0 && data.getHeight() > 0)
        block.image = QImage(data.data(), data.getWidth(), data.getHeight(), QImage::Format_ARGB32).copy();
    for (int row = 0; row < block.image.height(); ++row) {
        for (int column = 0; column < block.image.width(); ++column) {
            const QPoint at(block.x + column, block.y + row);
            // Pixels outside the frame are dropped from the picture but stay in the block. In a
            // frame 200 wide, a block of width 20 at x 190 fills columns 190 to 199 only.
            if (m_frame.rect().contains(at))
                m_frame.setPixel(at, block.image.pixel(column, row));
        }
    }
    blocks << block;
    note(QStringLiteral("passData %1 %2 %3 %4").arg(block.x).arg(block.y).arg(data.getWidth()).arg(data.getHeight()));
}

// Unlike the start time and the number of frames, this query is not logged, so it does not appear
// in the expected order of calls.
QSize Handler::getSize() const
{
    return m_size;
}

int Handler::getStartingTime() const
{
    note(QStringLiteral("getStartingTime"));
    return m_start;
}

int Handler::getNumFrames() const
{
    note(QStringLiteral("getNumFrames"));
    return m_frames;
}

Camera::Camera() : KyBasicCamera(PERSPECTIVE_CAMERA, false)
{
}

void Camera::setGL(int width, int height, const QRect& view, int pass, int passes, bool depthOfField)
{
    // Noted before the base class acts, one entry for each call, so a test can tell which part of
    // the picture each set-up asked for.
    setUps << SetUp{width, height, view};
    KyBasicCamera::setGL(width, height, view, pass, passes, depthOfField);
}

void ProbeNode::draw(const KyDrawStyle& style)
{
    // The style is captured at the time of the call, along with the context then current, which
    // shows where a drawing pass took place.
    seen << Seen{style.shadeStyle(),   style.pass(),         style.transMode(),
                 style.drawObjectsOnly(), style.renderQuality(), style.drawShadowCastersOnly(),
                 style.nonOpaqueSorter() != nullptr, QOpenGLContext::currentContext()};
    KyNode::draw(style);
}

KyNode* addQuads(const std::vector<std::vector<KyVec3>>& quads, const QColor& color, float opacity)
{
    auto* mesh = new KyPolyMesh();
    // A name of its own: a scene file read back keeps the meshes of one name as one.
    static int made = 0;
    mesh->setObjectName(QStringLiteral("quads%1").arg(++made));
    mesh->beginEdit(false);
    mesh->activateMaterial(0);
    // The one UV entry every corner names, so that the mesh is whole when it is read back.
    const float uv[2] = {0.0f, 0.0f};
    mesh->getUVs()->appendPnt2Value(uv);
    // Index of the current polygon's first vertex. Polygons share no vertices: with quads the
    // second starts at 4, the third at 8.
    int next = 0;
    for (const auto& quad : quads) {
        for (const KyVec3& v : quad)
            mesh->addVertex(v.x, v.y, v.z);
        mesh->startFace();
        // The second argument is the UV index, 0 for every corner, which is why the one entry must
        // be added before.
        for (size_t k = 0; k < quad.size(); ++k)
            mesh->addFaceEdge(next + int(k), 0);
        mesh->finishFace();
        next += int(quad.size());
    }
    mesh->finishEdit();
    auto* material = new KyDefaultMaterial();
    material->getDiffuseColorControl()->setColorValue(color);
    material->setBaseOpacity(opacity);
    // Highlights are left out: Mesa interpolates them across a polygon a little differently where
    // the projection is cut to a tile, by a level or three.
    material->setSpecularColor(Qt::black);
    auto* node = new KyNode;
    auto* object = new KyObject;
    node->setObject(object);
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    shape->addMaterial(material);
    object->addShape(shape);
    kyScene->addNode(node);
    return node;
}

void addColouredScene()
{
    // A floor tilted away; behind, a wall turned to the left; in front of it a fan of narrow
    // strips; nearest a bent quad. No two of them meet, so that no depths are close.
    addQuads({{KyVec3(-300, -150, 100), KyVec3(300, -150, 100), KyVec3(300, -60, -200), KyVec3(-300, -60, -200)}},
             QColor(40, 160, 60));
    addQuads({{KyVec3(-250, -50, -150), KyVec3(50, -50, -50), KyVec3(50, 150, -50), KyVec3(-250, 150, -150)}},
             QColor(200, 120, 40));
    std::vector<std::vector<KyVec3>> strips;
    // The strips run from x -200, z -40 to x 200, z 40. Each spans 40 in x, its lean included, and
    // the next begins 50 further on, so they leave gaps through which the surfaces behind show.
    for (int i = 0; i < 9; ++i) {
        const float x = -200.0f + 50.0f * float(i);
        const float z = -40.0f + 10.0f * float(i);
        strips.push_back({KyVec3(x, -100, z), KyVec3(x + 14, -100, z + 20), KyVec3(x + 40, 160, z + 20),
                          KyVec3(x + 26, 160, z)});
    }
    addQuads(strips, QColor(60, 90, 220));
    addQuads({{KyVec3(110, -40, 130), KyVec3(250, -10, 130), KyVec3(230, 110, 130), KyVec3(100, 90, 130)}},
             QColor(230, 230, 60));
}

Camera* addCamera()
{
    auto* camera = new Camera;
    kyScene->addNode(camera);
    // The position is set before aiming, since the direction to the origin depends on it. From z
    // 400 the nearest quad, at z 130, is 270 away.
    camera->setWSPos(KyVec3(0, 0, 400));
    camera->aimAt(KyVec3(0, 0, 0));
    return camera;
}

// Needs a current context. Without one, without the 2.1 functions or when the frame buffer cannot
// be bound, the result is a null image.
QImage drawInOnePiece(KyCamera* camera, KyDrawStyle& style, const QSize& size, const QColor& background)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    auto* gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
    if (!gl)
        return QImage();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setInternalTextureFormat(GL_RGBA8);
    QOpenGLFramebufferObject target(size, format);
    if (!target.bind())
        return QImage();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glClearColor(GLfloat(background.redF()), GLfloat(background.greenF()), GLfloat(background.blueF()), 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    camera->setGL(size.width(), size.height(), QRect(QPoint(0, 0), size), 0, 1, false);
    // The camera's own light is used only in a scene without lights, and is taken back after
    // drawing so that the style and context do not keep it.
    KyLight* headlight = kyScene->getNumLights() == 0 ? camera->getHeadlight() : nullptr;
    if (headlight)
        headlight->setGLLight(style, 0, 1, false);
    kyScene->draw(style);
    if (headlight)
        headlight->unsetGLLight(style);
    gl->glFinish();
    // The words as they are, as the pixel buffer reads them back: an alpha of 0 hides no colour.
    QImage image = target.toImage(true);
    target.release();
    // Only the format label changes, not the words. A background pixel 0x0028A03C stays 40, 160,
    // 60, whereas a conversion from the premultiplied format would go by its alpha of 0 and lose
    // the colour.
    if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32)
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// Leaves the buffer's context current with identity matrices, so coordinates from -1 to 1 span the
// viewport, and with lighting and texturing off, so the plain vertex colour is drawn. Returns null
// if the context or its functions cannot be had.
QOpenGLFunctions_2_1* startPlainDrawing(KyPBuffer& pbuffer, const QSize& size)
{
    if (!pbuffer.makeCurrent())
        return nullptr;
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    if (!gl)
        return nullptr;
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    return gl;
}

Difference compare(const QImage& a, const QImage& b)
{
    Difference result;
    // Images of different size are not compared: the result keeps its initial values, and the
    // counts are set to 0 only past this point.
    if (a.size() != b.size())
        return result;
    result.pixels = 0;
    result.beyondTwo = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest difference of the three channels counts; alpha is ignored. For 40, 160,
            // 60 against 41, 157, 60 it is 3, which adds to both counts, while a difference of 2
            // adds to pixels only.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 0) {
                ++result.pixels;
                result.largest = std::max(result.largest, d);
            }
            if (d > 2)
                ++result.beyondTwo;
        }
    }
    return result;
}

} // namespace KyRenderTest
