/*
 * Passes LIT_WIREFRAME to the base draw style and supplies the pixmap and translated description
 * that go with it.
 */
#include "opengl/kylitwireframestyle.h"

KyLitWireFrameStyle::KyLitWireFrameStyle() : KyUserDrawStyle(LIT_WIREFRAME)
{
}

KyLitWireFrameStyle::~KyLitWireFrameStyle() = default;

QPixmap KyLitWireFrameStyle::getPixmap() const
{
    return customPixmap(18);
}

QString KyLitWireFrameStyle::getDescription() const
{
    return tr("Lit Wireframe");
}
