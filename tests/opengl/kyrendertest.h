#pragma once

#include "base/kyvec3.h"
#include "elements/kybasiccamera.h"
#include "elements/kynode.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>
#include <vector>

class KyDrawStyle;
class KyMaterial;
class KyPBuffer;
class QOpenGLContext;
class QOpenGLFunctions_2_1;

// What the OpenGL renders' checks stand on: a handler that writes down the render protocol, a
// camera and a node that write down how they are drawn, a small scene of coloured quads, and a
// picture of the same scene drawn in one piece to compare tiles with.
namespace KyRenderTest {

// A block of pixels a handler was given, at its place in the whole picture.
struct Block
{
    int x = 0;
    int y = 0;
    // The words as they came, alpha included.
    QImage image;
};

// Writes down every call of the render protocol as text ("getStartingTime", "beginRender",
// "getNumFrames", "beginFrame 2", "passData 0 0 1024 900", "finishFrame", "finishRender") and
// joins each frame's blocks into one picture of its size.
class Handler : public KyRenderHandler
{
public:
    Handler(const QSize& size, int startingTime = 0, int frames = 1);

    void beginRender() override;
    void finishRender() override;
    void beginFrame(int frame) override;
    void finishFrame() override;
    void passData(const KyRenderData& data) override;
    QSize getSize() const override;
    int getStartingTime() const override;
    int getNumFrames() const override;

    mutable QStringList calls;
    QList<Block> blocks;
    // One picture a frame that was finished.
    QList<QImage> finished;
    // Called after each call of the protocol is written down, with its text.
    std::function<void(const QString&)> onCall;

private:
    void note(const QString& call) const;

    QSize m_size;
    int m_start;
    int m_frames;
    QImage m_frame;
};

// A perspective scene camera that writes down the film and rectangle it is set up for.
class Camera : public KyBasicCamera
{
public:
    Camera();
    void setGL(int width, int height, const QRect& view, int pass, int passes, bool depthOfField) override;

    struct SetUp
    {
        int width, height;
        QRect rect;
    };
    QList<SetUp> setUps;
};

// A node without geometry that writes down how each draw of the scene asks it to draw.
class ProbeNode : public KyNode
{
public:
    struct Seen
    {
        int shadeStyle;
        int pass;
        int transMode;
        bool objectsOnly;
        bool renderQuality;
        bool shadowCastersOnly;
        bool sorter;
        // The context drawn in: the pixel buffer's, or one of the views' that paint meanwhile.
        const QOpenGLContext* context;
    };
    void draw(const KyDrawStyle& style) override;
    QList<Seen> seen;
};

// A node showing the quads (four corners each, counter-clockwise seen from the side they face) in
// one default material of that colour and opacity; added to the scene.
KyNode* addQuads(const std::vector<std::vector<KyVec3>>& quads, const QColor& color, float opacity = 1.0f);
// Quads of many colours and slants through the whole picture a camera at (0, 0, 400) looking at
// the origin sees: lines, edges and shading cross every tile boundary.
void addColouredScene();
// The camera of the checks: at (0, 0, 400), looking at the origin.
Camera* addCamera();

// The scene through camera drawn in one piece into a frame buffer of size in the current context,
// as the pixel buffer draws a tile: background with alpha 0, the headlight when the scene has no
// lights, the style given.
QImage drawInOnePiece(KyCamera* camera, KyDrawStyle& style, const QSize& size, const QColor& background);

// The pixel buffer current for drawing by hand into its bottom left size: cleared (to the colour
// it clears to), identity matrices, no lighting and no texture. Null when it cannot be made current.
QOpenGLFunctions_2_1* startPlainDrawing(KyPBuffer& pbuffer, const QSize& size);

// The pixels of two pictures of one size that differ at all and by more than 2 / 255 in a
// channel, and the largest difference.
struct Difference
{
    qint64 pixels = -1;
    qint64 beyondTwo = -1;
    int largest = 0;
};
Difference compare(const QImage& a, const QImage& b);

} // namespace KyRenderTest
