#include "opengl/kyview.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QWindow>

KyView::KyView(QWidget* parent)
    : QWidget(parent)
{
}

KyView::~KyView() = default;

bool KyView::isCurrent() const
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    const QWindow* window = windowHandle();
    return context && window && context->surface() == window;
}
