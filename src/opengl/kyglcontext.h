#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QSurfaceFormat>

class QOpenGLWidget;

// The rendering context choice of a 3D view: a multisampled (antialiased) format when the
// hardware can and the user wants it, and whether the view's context got one.
class KYCORE_EXPORT KyGLContext
{
public:
    // Sets the view's format: 4 samples when antialiasing is enabled, else none.
    explicit KyGLContext(QOpenGLWidget* view);

    // Whether the view's created context draws multisampled; false before it is created.
    bool antialiasing() const;

    // Decided once OpenGL is initialised: version 1.3 and GL_ARB_multisample. False, and not
    // decided, before.
    static bool antialiasingSupported();
    // Supported, and the user's antialiasing setting on.
    static bool antialiasingEnabled();
    // The format a view asks for, from the toolkit's default.
    static QSurfaceFormat chooseFormat(QSurfaceFormat format);

private:
    QOpenGLWidget* m_view;
};
