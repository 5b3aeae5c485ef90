/*
 * Holds what a style source gave until a writer asks for it by index. Entries of pixmap and text
 * styles are spread over parallel lists that grow together, so one index addresses a whole entry.
 * Pixmap resources share their data between copies, and a layer keeps its full image until
 * croppedImage() cuts it.
 */
#include "style/kystyletemprecords.h"

namespace {

// A crop larger than this many pixels is no layer any style draws; it would only cost memory.
constexpr qint64 kyMaximumCropPixels = 16 * 1024 * 1024;

// The neutral answer is T(): 0, false, an empty string, or a record with its default members.
template <typename T>
T kyAt(const QList<T>& list, int index, const char* warning)
{
    if (index < 0 || index >= list.size()) {
        qWarning("%s", warning);
        return T();
    }
    return list.at(index);
}

} // namespace

KyStyleDrawTemp KyStylePrimitiveDrawListTemp::getOperation(int index) const
{
    return kyAt(m_operations, index, "Index out of range in KyStylePrimitiveDrawListTemp::getOperation()");
}

KyStylePrimitiveDrawListTemp KyStylePrimitiveTemp::getDrawList(int index) const
{
    return kyAt(m_lists, index, "Index out of range in KyStylePrimitiveTemp::getDrawList()");
}

// An axis is the start and extent in one direction; a negative value means not given.
QImage KyPixmapLayerTemp::croppedImage() const
{
    if (image.isNull())
        return QImage();
    const int w = image.width();
    const int h = image.height();
    const bool hasLeft = left >= 0;
    const bool hasTop = top >= 0;
    const bool hasWidth = width >= 0;
    const bool hasHeight = height >= 0;
    // An axis with neither value cancels the whole crop, even when the other axis is complete.
    if ((!hasLeft && !hasWidth) || (!hasTop && !hasHeight))
        return image;
    // An extent without a start is centred, and a start without an extent runs to the far edge: in
    // an image 100 wide, width 40 alone gives x 30, and left 30 alone gives cw 70. The test above
    // leaves at least one of the two for each axis.
    const int x = hasLeft ? left : (w - width) / 2;
    const int cw = hasWidth ? width : w - left;
    const int y = hasTop ? top : (h - height) / 2;
    const int ch = hasHeight ? height : h - top;
    // A zero extent, or a start at or past the far edge, leaves nothing. The product is taken in
    // 64 bits because two large int values would overflow.
    if (cw < 1 || ch < 1 || qint64(cw) * qint64(ch) > kyMaximumCropPixels)
        return QImage();
    return image.copy(x, y, cw, ch);
}

// All copies of a KyPixmapTemp point to one such record, so a layer added through one shows in the
// others.
struct KyPixmapTemp::KyPixmapTempData
{
    QString id;
    QList<KyPixmapLayerTemp> layers;
};

KyPixmapTemp::KyPixmapTemp(const QString& id) : d(std::make_shared<KyPixmapTempData>())
{
    d->id = id;
}

QString KyPixmapTemp::getId() const
{
    return d->id;
}

int KyPixmapTemp::getNumLayers() const
{
    return int(d->layers.size());
}

KyPixmapLayerTemp KyPixmapTemp::getLayer(int index) const
{
    return kyAt(d->layers, index, "Index out of range in KyPixmapTemp::getLayer()");
}

void KyPixmapTemp::addLayer(const KyPixmapLayerTemp& layer)
{
    d->layers.append(layer);
}

// A layer out of range counts as one without operations, with no warning.
int KyPixmapTemp::getNumPixelOps(int layer) const
{
    return layer >= 0 && layer < d->layers.size() ? int(d->layers.at(layer).pixelOps.size()) : 0;
}

KyPixelOpTemp KyPixmapTemp::getPixelOp(int layer, int index) const
{
    if (layer < 0 || layer >= d->layers.size()) {
        qWarning("Index out of range in KyPixmapTemp::getPixelOp()");
        return KyPixelOpTemp();
    }
    return kyAt(d->layers.at(layer).pixelOps, index, "Index out of range in KyPixmapTemp::getPixelOp()");
}

// Does not use kyAt(), whose neutral 0 would be the index of a real pixmap.
int KyStylePixmapTemp::getPixmapIdx(int index) const
{
    if (index < 0 || index >= m_indexes.size()) {
        qWarning("Index out of range in KyStylePixmapTemp::getPixmapIdx()");
        return -1;
    }
    return m_indexes.at(index);
}

unsigned int KyStylePixmapTemp::getFlags(int index) const
{
    return kyAt(m_flags, index, "Index out of range in KyStylePixmapTemp::getFlags()");
}

void KyStylePixmapTemp::addPixmap(int pixmapIndex, unsigned int flags)
{
    m_indexes.append(pixmapIndex);
    m_flags.append(flags);
}

unsigned int KyTextStyleTemp::getFlags(int index) const
{
    return kyAt(m_flags, index, "Index out of range in KyTextStyleTemp::getFlags()");
}

QString KyTextStyleTemp::getColor(int index) const
{
    return kyAt(m_colors, index, "Index out of range in KyTextStyleTemp::getColor()");
}

QString KyTextStyleTemp::getFont(int index) const
{
    return kyAt(m_fonts, index, "Index out of range in KyTextStyleTemp::getFont()");
}

unsigned char KyTextStyleTemp::getPointSize(int index) const
{
    return kyAt(m_pointSizes, index, "Index out of range in KyTextStyleTemp::getPointSize()");
}

unsigned char KyTextStyleTemp::getPixelSize(int index) const
{
    return kyAt(m_pixelSizes, index, "Index out of range in KyTextStyleTemp::getPixelSize()");
}

unsigned char KyTextStyleTemp::getWeight(int index) const
{
    return kyAt(m_weights, index, "Index out of range in KyTextStyleTemp::getWeight()");
}

bool KyTextStyleTemp::isItalic(int index) const
{
    return kyAt(m_italics, index, "Index out of range in KyTextStyleTemp::isItalic()");
}

// Each list gets exactly one value per call. Leaving one out would shift its later entries against
// the flags, whose number is the entry count.
void KyTextStyleTemp::addStyle(unsigned int flags, const QString& color, const QString& font, unsigned char pointSize,
                               unsigned char pixelSize, unsigned char weight, bool italic)
{
    m_flags.append(flags);
    m_colors.append(color);
    m_fonts.append(font);
    m_pointSizes.append(pointSize);
    m_pixelSizes.append(pixelSize);
    m_weights.append(weight);
    m_italics.append(italic);
}
