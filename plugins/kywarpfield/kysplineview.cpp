/*
 * Draws a zone's curve with fixed-function OpenGL and turns mouse positions back into curve
 * coordinates. Each paint stores its viewport and matrices, and pick() and unproject() work from
 * these, so they need a paint to have happened first. drawPoints() serves both painting and
 * picking, with m_picking telling it which. Edits go straight into the spline given to
 * setSpline(), which the view does not own; after an edit computeRange() fits the vertical range
 * and update() asks for a repaint.
 */
#include "kysplineview.h"

#include "elements/kyscene.h"

#include <QtGui/QMouseEvent>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kySelectBufferSize = 8192;
// Keeps lines at the very ends of the range from being clipped: a range of 0 to 1 is shown from
// -0.01 to 1.01.
constexpr float kyBandMargin = 0.01F;

// Null without a context or when it cannot supply the 2.1 functions; callers then draw and pick
// nothing.
QOpenGLFunctions_2_1* kyGl(QOpenGLContext* context)
{
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

} // namespace

KySplineView::KySplineView(QWidget* parent)
    : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("WarpFieldSplineEditor"));
}

KySplineView::~KySplineView() = default;

// The spline has to stay alive until another one or null is set. A selected index belongs to the
// old curve, so it is dropped. With null the previous range stays in place.
void KySplineView::setSpline(KyNaturalSpline* spline)
{
    m_spline = spline;
    m_selected = -1;
    computeRange();
    update();
}

KyNaturalSpline* KySplineView::getSpline() const
{
    return m_spline;
}

const KyNaturalSpline& KySplineView::getLastCopy() const
{
    return m_lastCopy;
}

float KySplineView::getTop() const
{
    return m_top;
}

float KySplineView::getBottom() const
{
    return m_bottom;
}

int KySplineView::getGridSteps() const
{
    return gridSteps(m_bottom, m_top);
}

// The cast cuts the fraction off. 0.1F is slightly more than 0.1, so 1 / 0.1F falls just short of
// 10.
int KySplineView::gridSteps(float bottom, float top)
{
    // The ends and the step in single precision, the count in double, so that a range of exactly 1
    // counts 9 steps.
    return static_cast<int>((static_cast<double>(top) - static_cast<double>(bottom)) / static_cast<double>(0.1F));
}

int KySplineView::getMode() const
{
    return m_mode;
}

int KySplineView::getSelectedPoint() const
{
    return m_selected;
}

bool KySplineView::isGridShown() const
{
    return m_showGrid;
}

void KySplineView::onGrid()
{
    m_showGrid = !m_showGrid;
    update();
}

void KySplineView::setMode(int mode)
{
    m_mode = mode;
}

// The first and last points are kept: of four points only 1 and 2 can go. Later indices shift down
// after a removal, hence the reset selection. The signal and the redraws follow even when no point
// was removed.
void KySplineView::deleteSelectedPoint()
{
    if (m_spline && m_selected > 0 && m_selected < m_spline->getNumPoints() - 1) {
        m_spline->deletePoint(m_selected);
        m_selected = -1;
    }
    emit splineChanged();
    computeRange();
    update();
    if (kyScene)
        kyScene->update();
}

void KySplineView::computeRange()
{
    if (!m_spline)
        return;
    float min = 0.0F;
    float max = 0.0F;
    m_spline->getMinMax(min, max);
    m_top = std::max(max, 1.0F);
    m_bottom = std::min(min, 0.0F);
}

void KySplineView::initializeGL()
{
    QOpenGLFunctions_2_1* gl = kyGl(context());
    if (!gl)
        return;
    // Each call returns and clears one error flag, so this runs until none is left.
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    gl->glFrontFace(GL_CCW);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glPointSize(7.0F);
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    gl->glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    gl->glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    gl->glEnable(GL_COLOR_MATERIAL);
    // The grid is drawn with an alpha of 0.5, which has no effect without blending.
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glClearColor(1.0F, 1.0F, 1.0F, 1.0F);
    gl->glClearAccum(1.0F, 1.0F, 1.0F, 1.0F);
}

void KySplineView::resizeGL(int w, int h)
{
    if (QOpenGLFunctions_2_1* gl = kyGl(context()))
        gl->glViewport(0, 0, w, h);
}

void KySplineView::paintGL()
{
    QOpenGLFunctions_2_1* gl = kyGl(context());
    if (!gl)
        return;
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glOrtho(0.0, 1.0, m_bottom - kyBandMargin, m_top + kyBandMargin, -1.0, 1.0);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    // Read back after the projection and model matrices are set, because the mouse handlers need
    // exactly the ones this picture was drawn with.
    gl->glGetIntegerv(GL_VIEWPORT, m_viewport);
    gl->glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, m_modelView);

    gl->glColor4f(1.0F, 1.0F, 1.0F, 1.0F);
    gl->glBegin(GL_QUADS);
    // At z = -0.01 the background lies behind the lines drawn at z = 0, which would otherwise fail
    // the depth test against it.
    gl->glVertex3f(-kyBandMargin, m_bottom - kyBandMargin, -0.01F);
    gl->glVertex3f(1.0F + kyBandMargin, m_bottom - kyBandMargin, -0.01F);
    gl->glVertex3f(1.0F + kyBandMargin, m_top + kyBandMargin, -0.01F);
    gl->glVertex3f(-kyBandMargin, m_top + kyBandMargin, -0.01F);
    gl->glEnd();

    if (m_showGrid) {
        gl->glColor4f(0.5F, 0.5F, 0.5F, 0.5F);
        gl->glLineWidth(1.0F);
        gl->glLineStipple(1, 0xCCCC);
        gl->glEnable(GL_LINE_STIPPLE);
        const int n = getGridSteps();
        gl->glBegin(GL_LINES);
        // Steps run outwards from 0 both ways, so a range reaching below 0 gets lines there too.
        // What falls outside the projection is clipped. The range includes 0 to 1, so a line from
        // m_bottom to m_top in x crosses the full width.
        for (int i = 0; i <= n; ++i) {
            const float c = static_cast<float>(i) * 0.1F;
            gl->glVertex2f(c, m_bottom);
            gl->glVertex2f(c, m_top);
            gl->glVertex2f(-c, m_bottom);
            gl->glVertex2f(-c, m_top);
            gl->glVertex2f(m_bottom, c);
            gl->glVertex2f(m_top, c);
            gl->glVertex2f(m_bottom, -c);
            gl->glVertex2f(m_top, -c);
        }
        gl->glEnd();
        gl->glLineStipple(1, 0xFFFF);
        gl->glDisable(GL_LINE_STIPPLE);
    }
    gl->glColor4f(0.3F, 0.3F, 0.3F, 1.0F);
    gl->glLineWidth(2.0F);
    gl->glBegin(GL_LINES);
    // Grey lines mark the ends of the range and black ones 0 and 1; with a range of 0 to 1 the two
    // pairs share their places.
    gl->glVertex2f(m_bottom, m_bottom);
    gl->glVertex2f(m_top, m_bottom);
    gl->glVertex2f(m_bottom, m_top);
    gl->glVertex2f(m_top, m_top);
    gl->glColor4f(0.0F, 0.0F, 0.0F, 1.0F);
    gl->glVertex2f(m_bottom, 1.0F);
    gl->glVertex2f(m_top, 1.0F);
    gl->glVertex2f(m_bottom, 0.0F);
    gl->glVertex2f(m_top, 0.0F);
    gl->glEnd();

    drawPoints();
}

void KySplineView::drawPoints()
{
    QOpenGLFunctions_2_1* gl = kyGl(context());
    if (!gl || !m_spline)
        return;
    // The curve and points share z = 0 with the lines already drawn and would lose the depth test
    // where they cross them.
    gl->glDisable(GL_DEPTH_TEST);
    const int width = std::max(m_viewport[2], 1);
    const int height = std::max(m_viewport[3], 1);
    // The curve is left out while picking, since it carries no point index and would add hits of
    // its own.
    if (!m_picking) {
        gl->glColor4f(0.0F, 0.0F, 1.0F, 1.0F);
        gl->glLineWidth(1.0F);
        gl->glDisable(GL_LINE_STIPPLE);
        // About one sample for each pixel column: a width of 400 gives steps of 0.0025.
        const float step = 1.0F / static_cast<float>(width);
        gl->glBegin(GL_LINE_STRIP);
        for (float x = 0.0F; x <= 1.0F; x += step)
            gl->glVertex2f(x, static_cast<float>(m_spline->getValue(x)));
        gl->glEnd();
    }
    const float halfWidth = 0.01F;
    // Scaled by the aspect ratio so that points look nearly square while the range is 0 to 1: at
    // 400 by 200 the half sizes are 4 and about 3.9 pixels. A taller range flattens them.
    const float halfHeight = 0.01F * static_cast<float>(width) / static_cast<float>(height);
    for (int i = 0; i < m_spline->getNumPoints(); ++i) {
        if (m_picking)
            gl->glLoadName(static_cast<GLuint>(i));
        if (i == m_selected)
            gl->glColor4f(1.0F, 0.0F, 0.0F, 1.0F);
        else
            gl->glColor4f(0.0F, 0.0F, 1.0F, 1.0F);
        const auto x = static_cast<float>(m_spline->getX(i));
        const auto y = static_cast<float>(m_spline->getY(i));
        gl->glRectf(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
    }
    gl->glEnable(GL_DEPTH_TEST);
}

// Returns the index of the point near a widget position, or -1. It draws the points in selection
// mode, where OpenGL reports the names of what falls in a small region instead of filling pixels.
int KySplineView::pick(int x, int y)
{
    if (x < 0 || y < 0 || x > m_viewport[2] || y > m_viewport[3])
        return -1;
    // Mouse events arrive outside paintGL(), where the context need not be current.
    makeCurrent();
    QOpenGLFunctions_2_1* gl = kyGl(context());
    if (!gl)
        return -1;
    GLuint buffer[kySelectBufferSize];
    gl->glSelectBuffer(kySelectBufferSize, buffer);
    gl->glRenderMode(GL_SELECT);
    gl->glInitNames();
    // glLoadName() replaces the top name and fails on an empty stack, so a placeholder goes in
    // first. Read back as an int it is negative and is skipped below.
    gl->glPushName(static_cast<GLuint>(-1));
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    // Narrows the view to 10 by 10 pixels around the mouse and has to come before glOrtho(). Qt
    // counts y from the top and OpenGL from the bottom: in a viewport 200 high, 30 becomes 170.
    gluPickMatrix(x, m_viewport[3] - y, 10.0, 10.0, m_viewport);
    // Must match the projection in paintGL(), or hits would no longer agree with the points on
    // screen.
    gl->glOrtho(0.0, 1.0, m_bottom - kyBandMargin, m_top + kyBandMargin, -1.0, 1.0);
    gl->glMatrixMode(GL_MODELVIEW);
    m_picking = true;
    drawPoints();
    m_picking = false;
    // Leaving selection mode returns the number of hit records, or a negative number if the buffer
    // overflowed; the loop then does not run and the result is -1.
    const GLint hits = gl->glRenderMode(GL_RENDER);
    int result = -1;
    // Each record: the name count, the depth range, then the names; the last hit wins.
    GLuint* record = buffer;
    for (GLint h = 0; h < hits; ++h) {
        const GLuint count = record[0];
        for (GLuint k = 0; k < count; ++k) {
            const auto name = static_cast<int>(record[3 + k]);
            if (name >= 0)
                result = name;
        }
        record += 3 + count;
    }
    doneCurrent();
    return result;
}

bool KySplineView::unproject(int x, int y, double& bandX, double& bandY) const
{
    double z = 0.0;
    // Fails when the matrices cannot be inverted, as with the zeros they hold before the first
    // paint; callers then change nothing.
    return gluUnProject(x, m_viewport[3] - y, 0.0, m_modelView, m_projection, m_viewport, &bandX, &bandY, &z) == GL_TRUE;
}

void KySplineView::mousePressEvent(QMouseEvent* event)
{
    if (!m_spline)
        return;
    m_lastX = event->position().toPoint().x();
    m_lastY = event->position().toPoint().y();
    // Taken before any change, so a press and the drag that follows it form one undo step.
    m_lastCopy = *m_spline;
    if (event->button() == Qt::LeftButton) {
        if (m_mode == 0) {
            m_selected = pick(m_lastX, m_lastY);
        } else if (m_mode == 1) {
            double x = 0.0;
            double y = 0.0;
            // Clicks above 1 or below 0 insert nothing, even where a wider range makes such places
            // visible.
            if (unproject(m_lastX, m_lastY, x, y) && y >= 0.0 && y <= 1.0) {
                m_spline->insertPoint(static_cast<float>(x), static_cast<float>(y));
                emit splineChanged();
            }
        } else if (m_mode == 2) {
            m_selected = pick(m_lastX, m_lastY);
            if (m_selected >= 0)
                deleteSelectedPoint();
        }
    }
    computeRange();
    update();
}

void KySplineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_spline)
        return;
    m_lastX = event->position().toPoint().x();
    m_lastY = event->position().toPoint().y();
    if ((event->buttons() & Qt::LeftButton) && m_selected >= 0 && m_mode == 0) {
        double x = 0.0;
        double y = 0.0;
        // Only y is set, so a drag cannot change a point's x. Outside 0 to 1 the move is ignored
        // and the point stays at its last accepted height.
        if (unproject(m_lastX, m_lastY, x, y) && y >= 0.0 && y <= 1.0)
            m_spline->setY(m_selected, static_cast<float>(y));
    }
    computeRange();
    update();
}

void KySplineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_spline)
        return;
    m_lastX = event->position().toPoint().x();
    m_lastY = event->position().toPoint().y();
    // The signal and the scene redraw wait for the release, so a drag causes them once and not at
    // each mouse move.
    if (event->button() == Qt::LeftButton && m_selected >= 0) {
        emit splineChanged();
        computeRange();
        update();
        if (kyScene)
            kyScene->update();
    }
}

// The view takes no double clicks and no keys.
void KySplineView::mouseDoubleClickEvent(QMouseEvent*)
{
}

// An empty handler leaves the event accepted, so Qt does not pass the key on to the parent widget.
void KySplineView::keyPressEvent(QKeyEvent*)
{
}

void KySplineView::keyReleaseEvent(QKeyEvent*)
{
}
