/*
 * Identifies the smooth shaded viewport style to its base class and supplies its icon and
 * translated name.
 */
#include "opengl/kysmoothshadedstyle.h"

KySmoothShadedStyle::KySmoothShadedStyle() : KyUserDrawStyle(SMOOTH_SHADED)
{
}

KySmoothShadedStyle::~KySmoothShadedStyle() = default;

QPixmap KySmoothShadedStyle::getPixmap() const
{
    return customPixmap(21);
}

QString KySmoothShadedStyle::getDescription() const
{
    return tr("Smooth Shaded");
}
