/*
 * Brackets the drawing of one frame: begin, then shade and unshade around the surfaces, then end.
 * begin keeps plain pointers to the style, camera and headlight for the later calls, so these must
 * live until end.
 */
#include "opengl/kysceneframe.h"

#include "elements/kybackdrop.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kysceneshader.h"

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtOpenGL/QOpenGLFunctions_2_1>

void KySceneFrame::clear(QOpenGLFunctions_2_1* gl, int width, int height, const QColor& background)
{
    gl->glViewport(0, 0, width, height);
    gl->glClearColor(GLfloat(background.redF()), GLfloat(background.greenF()), GLfloat(background.blueF()), 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool KySceneFrame::begin(KyDrawStyle& style, KyCamera* camera, const QSize& film, const QRect& rect, bool light0)
{
    m_style = &style;
    m_camera = camera;
    // Comes before the camera test, so a view without a camera still gets its backdrop.
    if (KyBackdrop* backdrop = kyScene->getBackdrop())
        backdrop->draw(style, film.width(), film.height(), rect);
    if (!camera)
        return false;
    camera->setGL(film.width(), film.height(), rect, 0, 1, false);
    m_headlight = kyScene->getNumLights() == 0 ? camera->getHeadlight() : nullptr;
    if (m_headlight)
        m_headlight->setGLLight(style, 0, 1, light0);
    return true;
}

void KySceneFrame::shade()
{
    // For other styles the pointer becomes null, and unshade then has nothing to undo.
    m_shader = m_style->shadeStyle() == KyDrawStyle::DEFAULT_SHADED ? m_style->shader() : nullptr;
    if (m_shader)
        m_shader->setGL(m_camera);
}

void KySceneFrame::unshade()
{
    if (m_shader)
        m_shader->unsetGL();
    m_shader = nullptr;
}

void KySceneFrame::end()
{
    // The reset below makes a second call do nothing.
    if (m_headlight)
        m_headlight->unsetGLLight(*m_style);
    m_headlight = nullptr;
}
