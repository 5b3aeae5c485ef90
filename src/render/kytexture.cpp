#include "render/kytexture.h"

#include "base/kyapp.h"
#include "opengl/kyopengl.h"
#include "render/kyimagemgr.h"

#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

KyTexture::KyTexture(const QString& filename)
    : m_filename(filename)
{
    m_manager = kyApp ? kyApp->getImageMgr() : nullptr;
    if (m_manager)
        m_manager->addImage(this);
}

KyTexture::~KyTexture()
{
    if (m_glName) {
        const GLuint name = m_glName;
        KyOpenGL::withContext([name](QOpenGLFunctions* gl) { gl->glDeleteTextures(1, &name); });
    }
    if (m_manager)
        m_manager->removeImage(this);
}

QString KyTexture::getFilename() const
{
    return m_filename;
}

void KyTexture::setGLTexture() const
{
    QOpenGLFunctions* gl = KyOpenGL::currentFunctions();
    if (!gl)
        return;
    if (!m_glName && !m_glTried) {
        // One try: an image that cannot be read is not read again on every draw.
        m_glTried = true;
        QImage image;
        if (!m_manager || m_manager->loadImage(m_filename, image) != 0)
            image = QImage(m_filename);
        if (image.isNull())
            return;
        // OpenGL's rows run from the bottom up.
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
        GLuint name = 0;
        gl->glGenTextures(1, &name);
        gl->glBindTexture(GL_TEXTURE_2D, name);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.constBits());
        m_glName = name;
        return;
    }
    if (m_glName)
        gl->glBindTexture(GL_TEXTURE_2D, m_glName);
}
