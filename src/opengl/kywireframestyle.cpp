/*
 * Passes WIREFRAME to the common draw style base and supplies this style's pixmap and translated
 * name.
 */
#include "opengl/kywireframestyle.h"

KyWireFrameStyle::KyWireFrameStyle() : KyUserDrawStyle(WIREFRAME)
{
}

KyWireFrameStyle::~KyWireFrameStyle() = default;

QPixmap KyWireFrameStyle::getPixmap() const
{
    return customPixmap(17);
}

QString KyWireFrameStyle::getDescription() const
{
    return tr("Wireframe");
}
