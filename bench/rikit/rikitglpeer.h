#pragma once
// The OpenGL side of rikit's comparisons: a GLX context on the X server of the suite (Mesa's
// llvmpipe), the benchmark scene's triangles drawn with the camera of the scene, and the pixels
// read back.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <string>
#include <vector>

namespace rikitgl {

// The connection to the X server, opened once and kept until the process ends. A server without
// "-noreset" starts over when its last client leaves, and refuses connections while it does: a
// peer that closed its connection before the next one opened made that one fail now and then
// ("no X server with GLX"), so the two llvmpipe peers of one run came out by turns.
inline Display* display()
{
    static Display* const dpy = XOpenDisplay(nullptr);
    return dpy;
}

class Context
{
public:
    // False when there is no X server or no GLX.
    bool open(int width, int height)
    {
        m_dpy = display();
        if (!m_dpy)
            return false;
        const int attribs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                               GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
        int n = 0;
        GLXFBConfig* cfg = glXChooseFBConfig(m_dpy, DefaultScreen(m_dpy), attribs, &n);
        if (!cfg || n < 1)
            return false;
        const int pb[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
        m_pbuffer = glXCreatePbuffer(m_dpy, cfg[0], pb);
        m_ctx = glXCreateNewContext(m_dpy, cfg[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(cfg);
        if (!m_ctx || !glXMakeContextCurrent(m_dpy, m_pbuffer, m_pbuffer, m_ctx))
            return false;
        return true;
    }
    ~Context()
    {
        if (m_dpy) {
            glXMakeContextCurrent(m_dpy, None, None, nullptr);
            if (m_ctx)
                glXDestroyContext(m_dpy, m_ctx);
            if (m_pbuffer)
                glXDestroyPbuffer(m_dpy, m_pbuffer);
            XSync(m_dpy, False);
        }
    }
    std::string renderer() const
    {
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return r ? r : "";
    }

private:
    Display* m_dpy = nullptr;
    GLXPbuffer m_pbuffer = 0;
    GLXContext m_ctx = nullptr;
};

// A framebuffer object of its own, with samples per pixel (0: none) and a resolved copy.
class Target
{
public:
    Target(int w, int h, int samples) : m_w(w), m_h(h), m_samples(samples)
    {
        glGenFramebuffers(2, m_fbo);
        glGenRenderbuffers(3, m_rb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rb[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rb[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_rb[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_rb[1]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rb[2]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo[1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_rb[2]);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo[0]);
        glViewport(0, 0, w, h);
    }
    ~Target()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(2, m_fbo);
        glDeleteRenderbuffers(3, m_rb);
    }
    bool complete() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo[0]);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void bind() { glBindFramebuffer(GL_FRAMEBUFFER, m_fbo[0]); }
    // Resolves and reads the picture back, rows bottom to top as GL gives them.
    void read(std::vector<unsigned char>& rgba)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo[1]);
        glBlitFramebuffer(0, 0, m_w, m_h, 0, 0, m_w, m_h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo[1]);
        rgba.resize(size_t(m_w) * size_t(m_h) * 4);
        glReadPixels(0, 0, m_w, m_h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo[0]);
    }

private:
    int m_w, m_h, m_samples;
    GLuint m_fbo[2] = {0, 0};
    GLuint m_rb[3] = {0, 0, 0};
};

} // namespace rikitgl
