#include "opengl/ky3dviewport.h"

#include "opengl/kydrawstyle.h"
#include "opengl/kyviewport.h"

struct Ky3DViewport::Private
{
    KyViewport* viewport = nullptr;
    KyDrawStyle* style = nullptr;
};

Ky3DViewport::Ky3DViewport(KyViewport* viewport) : KyView(viewport), d(std::make_unique<Private>())
{
    d->viewport = viewport;
    d->style = new KyDrawStyle(KyDrawStyle::TEXTURED);
    d->style->ref();
}

Ky3DViewport::~Ky3DViewport()
{
    d->style->unref();
}

KyViewport* Ky3DViewport::getViewport() const
{
    return d->viewport;
}

KyDrawStyle* Ky3DViewport::getDrawStyle() const
{
    return d->style;
}

void Ky3DViewport::setDrawStyle(KyDrawStyle* style)
{
    if (!style) {
        qWarning("NULL style passed to Ky3DViewport::setDrawStyle.");
        return;
    }
    if (style == d->style)
        return;
    style->ref();
    d->style->unref();
    d->style = style;
    emit drawStyleChanged(style);
    update();
}
