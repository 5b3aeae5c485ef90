#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <memory>

class KyBlockFile;
class KyStyle;
class KyStyleDraw;
class KyStylePrimitive;
class KyStyleXMLDefinition;
struct KyPixmapLayerTemp;
struct KyStyleDrawTemp;
class QColor;
class QImage;
class QByteArray;
class QPixmap;

// Reads a compiled style definition (".style") into a style: its colours, metrics, hints,
// primitives, pixmaps, text styles, interface colours and action icons. Colour expressions are
// evaluated and pixmap layers put together while the file is read, so the style holds final
// values. Made for one file and one load, then deleted; what it filled stays with the style.
//
// A file is one block "KYSD" holding the version and then blocks in any order. Every block and
// count is checked against the bytes present: what does not fit is warned about and passed over,
// and the load still succeeds when the outer block and the version were right.
class KYCORE_EXPORT KyStyleDefinition
{
public:
    enum : unsigned int {
        FileId = 0x4B595344, // "KYSD"
        FileVersion = 0x01050000,
        PreviewBlock = 0x0001FFFF,
        UserColorBlock = 0x61FFFFFF,
        StyleColorBlock = 0x62FFFFFF,
        PaletteColorBlock = 0x01FFFFFF,
        PixmapBlock = 0x81FFFFFF,
        LayerBlock = 0x82FFFFFF,
        PixelOperationBlock = 0x91FFFFFF,
        StylePixmapBlock = 0x11FFFFFF,
        ActionIconBlock = 0xB1FFFFFF,
        TextStyleBlock = 0xA1FFFFFF,
        PixelMetricBlock = 0x02FFFFFF,
        StyleHintBlock = 0x51FFFFFF,
        PrimitiveBlock = 0x21FFFFFF,
        DrawListBlock = 0x31FFFFFF,
        FillBlock = 0x41FFFFFF,
        BorderBlock = 0x42FFFFFF,
        VLineBlock = 0x71FFFFFF,
        HLineBlock = 0x72FFFFFF,
        PixmapOpBlock = 0x43FFFFFF,
        TiledPixmapBlock = 0x44FFFFFF,
        ExtendedPixmapBlock = 0x45FFFFFF,
    };
    // Packed images that would unpack to more than this are refused before they are unpacked.
    static constexpr qint64 maximumUnpackedSize = 64 * 1024 * 1024;

    explicit KyStyleDefinition(const QString& fileName);
    ~KyStyleDefinition();
    KyStyleDefinition(const KyStyleDefinition&) = delete;
    KyStyleDefinition& operator=(const KyStyleDefinition&) = delete;

    // Logs "Reading style definition <file>" and reads the file into the style: 0, or 0x60 for no
    // style, 0x200 when the file cannot be opened, 0x203 for another version, 0x204 for a file
    // that is no style definition. A source (".ksx") is first compiled into the temporary folder's
    // "user.style", which is read; a source that does not compile gives the compiler's code.
    // The style is not touched unless the outer block and the version are right.
    unsigned int loadFromFile(KyStyle* style);
    // Compiles the definition's source into a compiled file: 0, the source reader's code (nothing
    // written), 0x200 when the output cannot be opened, 0x62 when a write fails. The output is
    // put in place only when it was written whole; a failed compile keeps the file there was.
    unsigned int compile(const QString& outputPath);
    // Reads a compiled file into the style being loaded.
    unsigned int read(const QString& path);
    // The definition's preview picture; null when the file has none or is no style definition.
    QImage readPreviewImage() const;

    // The pixel operations of pixmap layers. Each output component is computed from the pixel's
    // red component I and the colour's component C: RGBMult I * C / 256, RGBMid 2I * C / 256
    // below 128 and (511 - 2I) * C / 256 + 2I - 256 from 128 on; the alpha stays. The result is
    // a 32-bit image with alpha.
    static void blendRGBMult(QImage& image, const QColor& color);
    static void blendRGBMult(QPixmap& pixmap, const QColor& color);
    static void blendRGBMid(QImage& image, const QColor& color);
    static void blendRGBMid(QPixmap& pixmap, const QColor& color);
    // The layer over the base, scaled to the base's size first: a layer without alpha replaces it;
    // else "over" in single precision, keeping an alpha channel when the base has one.
    static void compositeLayer(QImage& base, const QImage& layer);
    static void compositeLayer(QPixmap& base, const QPixmap& layer);

    // The byte codes of the compiled file for the toolkit values a source's records hold. A brush
    // outside 1 to 14, a pen outside 1 to 5, a join other than the three and a position outside
    // 1 to last (4 for lines, 8 for pixmaps) give 0; a cap other than the three gives 1.
    static unsigned int brushCode(int style);
    static unsigned int penCode(int style);
    static unsigned int capCode(int cap);
    static unsigned int joinCode(int join);
    static unsigned int positionCode(int position, int last);

    // A packed image: a byte array holding a zlib stream behind its unpacked length (the toolkit's
    // compressed form) of a PNG. Null for anything else, and for one too large.
    static QImage unpackImage(const QByteArray& packed);

private:
    bool writeSource(KyBlockFile& file, const KyStyleXMLDefinition& source);
    // One layer block: the cropped image packed, then its pixel operations.
    bool writePixmap(KyBlockFile& file, const QImage& image, const KyPixmapLayerTemp& layer);
    bool writeOperation(KyBlockFile& file, const KyStyleDrawTemp& op);
    unsigned int readBlocks(KyBlockFile& file);
    void readBlock(KyBlockFile& file, unsigned long id);
    void readPaletteColor(KyBlockFile& file);
    void readUserColor(KyBlockFile& file);
    void readStyleColor(KyBlockFile& file);
    void readPixelMetric(KyBlockFile& file);
    void readStyleHint(KyBlockFile& file);
    // The table value and the value of a metric or hint block; false when there is nothing to set.
    bool readTableValue(KyBlockFile& file, int table, const char* unknown, unsigned int* tableValue, int* value);
    void readPixmap(KyBlockFile& file);
    bool readLayer(KyBlockFile& file, QImage* layer);
    void readStylePixmap(KyBlockFile& file);
    void readActionIcon(KyBlockFile& file);
    void readTextStyle(KyBlockFile& file);
    void readPrimitive(KyBlockFile& file);
    void readDrawList(KyBlockFile& file, KyStylePrimitive* primitive);
    KyStyleDraw* readOperation(KyBlockFile& file, unsigned long id);
    QPixmap pixmapAt(int index) const;

    struct Private;
    std::unique_ptr<Private> d;
};
