/*
 * Identifies the solid box style to its base class, with its icon and translated name.
 */
#include "opengl/kysolidboxstyle.h"

KySolidBoxStyle::KySolidBoxStyle() : KyUserDrawStyle(SOLID_BOX)
{
}

KySolidBoxStyle::~KySolidBoxStyle() = default;

QPixmap KySolidBoxStyle::getPixmap() const
{
    return customPixmap(16);
}

QString KySolidBoxStyle::getDescription() const
{
    return tr("Solid Bounding Box");
}
