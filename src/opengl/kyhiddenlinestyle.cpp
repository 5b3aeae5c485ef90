/*
 * Passes HIDDEN_LINE to the base draw style and supplies its pixmap and a translated description.
 */
#include "opengl/kyhiddenlinestyle.h"

KyHiddenLineStyle::KyHiddenLineStyle() : KyUserDrawStyle(HIDDEN_LINE)
{
}

KyHiddenLineStyle::~KyHiddenLineStyle() = default;

QPixmap KyHiddenLineStyle::getPixmap() const
{
    return customPixmap(19);
}

QString KyHiddenLineStyle::getDescription() const
{
    return tr("Hidden Line");
}
