#pragma once

#include "base/kycoreexport.h"

class KyCamera;
class KyDrawStyle;
class KyLight;
class KySceneShader;
class QColor;
class QOpenGLFunctions_2_1;
class QRect;
class QSize;

// One frame of the scene as the viewports, the off-screen views and the pixel buffer all draw it:
// cleared to the background, the backdrop behind everything, the camera's projection for a part of
// a film, the camera's headlight while the scene has no lights of its own, and the style's scene
// shader around the scene's surfaces. What each of them draws in between is its own.
class KYCORE_EXPORT KySceneFrame
{
public:
    // The GL viewport from the origin at that size, cleared to the background (alpha 0) and depth.
    static void clear(QOpenGLFunctions_2_1* gl, int width, int height, const QColor& background);

    // The scene's backdrop for the part rect of a film of that size and, with a camera, the
    // camera's projection for the same part and its headlight (lit as light0 says) while the scene
    // has no lights. False without a camera: nothing more is drawn then. Needs the scene.
    bool begin(KyDrawStyle& style, KyCamera* camera, const QSize& film, const QRect& rect, bool light0);
    // The headlight that begin lit; null when the scene has lights.
    KyLight* headlight() const { return m_headlight; }
    // For the default shaded style, the style's scene shader, set for the camera until unshade().
    void shade();
    void unshade();
    // Puts out the headlight that begin lit.
    void end();

private:
    KyDrawStyle* m_style = nullptr;
    KyCamera* m_camera = nullptr;
    KyLight* m_headlight = nullptr;
    KySceneShader* m_shader = nullptr;
};
