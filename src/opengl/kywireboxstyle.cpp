/*
 * Passes WIRE_BOX to the common draw style base and supplies this style's pixmap and translated
 * name.
 */
#include "opengl/kywireboxstyle.h"

KyWireBoxStyle::KyWireBoxStyle() : KyUserDrawStyle(WIRE_BOX)
{
}

KyWireBoxStyle::~KyWireBoxStyle() = default;

QPixmap KyWireBoxStyle::getPixmap() const
{
    return customPixmap(15);
}

QString KyWireBoxStyle::getDescription() const
{
    return tr("Wire Bounding Box");
}
