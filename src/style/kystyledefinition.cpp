/*
 * Reads compiled style definitions into a KyStyle and compiles their sources into that form.
 * loadFromFile() first compiles a source to a temporary block file; read() opens the block file,
 * and readBlocks() checks its header and hands the inner blocks to their readers. The readers
 * share an evaluator and a list of pixmaps, held in d, that fill up as the file is read, so a
 * colour or pixmap must come before the blocks that use it; writeSource() writes them in that
 * order. What the writers put out must match, in order and width, what the readers take.
 */
#include "style/kystyledefinition.h"

#include "base/kyapp.h"
#include "fileio/kyblockfile.h"
#include "fileio/kyfileio.h"
#include "style/kydrawborder.h"
#include "style/kydrawextendedpixmap.h"
#include "style/kydrawfill.h"
#include "style/kydrawhline.h"
#include "style/kydrawpixmap.h"
#include "style/kydrawtiledpixmap.h"
#include "style/kydrawvline.h"
#include "style/kystyle.h"
#include "style/kystylecolorevaluator.h"
#include "style/kystylecolorobject.h"
#include "style/kystyledrawlist.h"
#include "style/kystyleicon.h"
#include "style/kystylenamemaps.h"
#include "style/kystylepixmap.h"
#include "style/kystyleprimitive.h"
#include "style/kystyleprimitivedrawlist.h"
#include "style/kystyletextstyle.h"
#include "style/kystylexmldefinition.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>

#include <memory>

namespace {

constexpr unsigned int kyErrorIllegalArgument = 0x60;
constexpr unsigned int kyErrorOperationFailed = 0x62;
constexpr unsigned int kyErrorOpenFile = 0x200;
constexpr unsigned int kyErrorFormatNotSupported = 0x203;
constexpr unsigned int kyErrorFileFormatInvalid = 0x204;
// Layers larger than this many pixels are not decoded.
constexpr qint64 kyMaximumLayerPixels = 16 * 1024 * 1024;

// Reads of a block's fields: each takes only what the innermost block still holds.
struct KyFieldReader
{
    KyBlockFile& file;
    // Stays false after the first failed read; later reads then leave the file alone and give 0 or
    // an empty value. Callers can thus read a row of fields and check ok once, before using them.
    bool ok = true;

    unsigned int u8()
    {
        unsigned char v = 0;
        ok = ok && file.bytesLeft() >= 1 && file.readUChar(v);
        return ok ? v : 0;
    }
    unsigned int u16()
    {
        unsigned short v = 0;
        ok = ok && file.bytesLeft() >= 2 && file.readUShort(v);
        return ok ? v : 0;
    }
    int i32()
    {
        int v = 0;
        ok = ok && file.bytesLeft() >= 4 && file.readInt(v);
        return ok ? v : 0;
    }
    unsigned long u32()
    {
        unsigned long v = 0;
        ok = ok && file.bytesLeft() >= 4 && file.readULong(v);
        return ok ? v : 0;
    }
    QString string()
    {
        QString v;
        ok = ok && file.readString(v);
        return v;
    }
    QByteArray bytes()
    {
        QByteArray v;
        ok = ok && file.readByteArray(v);
        return v;
    }
};

Qt::BrushStyle kyBrushStyle(unsigned int code)
{
    // The codes up to 14 are Qt's own numbers, NoBrush to DiagCrossPattern. Qt's higher ones stand
    // for gradients and textures, which need more than a colour.
    return code <= 14 ? Qt::BrushStyle(code) : Qt::NoBrush;
}

Qt::PenStyle kyPenStyle(unsigned int code)
{
    // 0 to 5 run from NoPen to DashDotDotLine in Qt's numbering; 6 would be CustomDashLine, which
    // needs a dash pattern.
    return code <= 5 ? Qt::PenStyle(code) : Qt::NoPen;
}

Qt::PenCapStyle kyCapStyle(unsigned int code)
{
    // Qt numbers these caps 0x00, 0x10 and 0x20, so the file's 0, 1 and 2 go through a table.
    // capCode() is the way back and must keep the same order.
    static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    return code < 3 ? caps[code] : Qt::SquareCap;
}

Qt::PenJoinStyle kyJoinStyle(unsigned int code)
{
    // The order is that of joinCode(): 0 miter, 1 bevel, 2 round.
    static const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin};
    return code < 3 ? joins[code] : Qt::MiterJoin;
}

// Writes of a block's fields; after the first failure nothing more is written.
struct KyFieldWriter
{
    KyBlockFile& file;
    // Belongs to this writer and not to the file: a method that makes a writer of its own must
    // return its ok, and the caller must take it over.
    bool ok = true;

    // The cast keeps the low eight bits, so callers bound their counts first: 256 would be written
    // as 0.
    void u8(unsigned int v) { ok = ok && file.writeUChar(static_cast<unsigned char>(v)); }
    void u16(unsigned int v) { ok = ok && file.writeUShort(static_cast<unsigned short>(v)); }
    void i32(int v) { ok = ok && file.writeInt(v); }
    void u32(unsigned long v) { ok = ok && file.writeULong(v); }
    void string(const QString& v) { ok = ok && file.writeString(v); }
    void bytes(const QByteArray& v) { ok = ok && file.writeByteArray(v); }
    void start(unsigned long id) { ok = ok && file.startBlock(id); }
    void end() { ok = ok && file.endBlock(); }
};

// An image as the compiled file packs it: PNG, then compressed; no image packs no data.
QByteArray kyPackImage(const QImage& image)
{
    QByteArray png;
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // qCompress() puts the uncompressed length in front, four bytes big-endian, which
    // unpackImage() checks. For a null image png stays empty, and unpackImage() gives a null image
    // back.
    return qCompress(png);
}

// The image as 32 bits a pixel, with alpha when it has it.
QImage kyThirtyTwoBits(const QImage& image)
{
    // The pixel loops read scan lines as QRgb, so other depths must be converted first.
    // Premultiplied images are converted too, since the blends and the compositing calculate with
    // plain colour components.
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// One of the two colour blends: out of the pixel's red component and one component of the colour.
template <typename Blend>
void kyBlend(QImage& image, const QColor& color, Blend blend)
{
    const QImage source = kyThirtyTwoBits(image);
    const bool alpha = source.hasAlphaChannel();
    // Has an alpha channel even when the source has none; its pixels are opaque then.
    // compositeLayer() therefore mixes a blended layer pixel by pixel instead of taking it over
    // whole.
    QImage result(source.size(), QImage::Format_ARGB32);
    const int r = color.red();
    const int g = color.green();
    const int b = color.blue();
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Red alone serves as the brightness; the green and blue of the source have no effect
            // on the result.
            const int i = qRed(in[x]);
            out[x] = qRgba(blend(i, r), blend(i, g), blend(i, b), alpha ? qAlpha(in[x]) : 255);
        }
    }
    image = result;
}

int kyRgbMult(int i, int c)
{
    // Black stays black and a full pixel gives nearly the colour. Dividing by 256 and not 255
    // makes 255 * 255 come out as 254; 128 * 200 gives 100.
    return i * c / 256;
}

int kyRgbMid(int i, int c)
{
    // Dark pixels run from black to the colour, light ones from the colour to near white. For c =
    // 200, i = 64 gives 25600 / 256 = 100, i = 128 gives 255 * 200 / 256 + 0 = 199, and i = 255
    // gives 0 + 254 = 254.
    return i < 128 ? 2 * i * c / 256 : (511 - 2 * i) * c / 256 + (2 * i - 256);
}

int kyComponent(float value)
{
    // Cuts the fraction instead of rounding: 0.5 becomes 127. The clamp catches sums that float
    // rounding has pushed slightly outside 0 to 1.
    return std::clamp(int(value * 255.0f), 0, 255);
}

} // namespace

struct KyStyleDefinition::Private
{
    QString fileName;
    // Borrowed, and set only while loadFromFile() runs.
    KyStyle* style = nullptr;
    // Exists only during read(), so the block readers must not be called outside it.
    std::unique_ptr<KyStyleColorEvaluator> evaluator;
    // Indexed by the number in a pixmap's block; gaps hold null pixmaps.
    QList<QPixmap> pixmaps;
};

KyStyleDefinition::KyStyleDefinition(const QString& fileName) : d(std::make_unique<Private>())
{
    d->fileName = fileName;
}

KyStyleDefinition::~KyStyleDefinition() = default;

// Gives 0 for success. A failed compile returns before the style is touched, and d->style is
// dropped again after the read, so no pointer to the style is kept between calls.
unsigned int KyStyleDefinition::loadFromFile(KyStyle* style)
{
    if (kyApp)
        kyApp->log(QStringLiteral("Reading style definition %1").arg(d->fileName));
    if (!style) {
        qWarning("NULL pointer passed to KyStyleDefinition::loadFromFile()");
        return kyErrorIllegalArgument;
    }
    // A source is compiled into the one temporary compiled file and read from there.
    QString compiled = d->fileName;
    if (KyFileIO::getFileExtension(d->fileName) == QLatin1String("ksx")) {
        const QString temp = kyApp ? kyApp->getTempPath() : QDir::tempPath();
        QDir().mkpath(temp);
        compiled = temp + QStringLiteral("/user.style");
        const unsigned int compiledResult = compile(compiled);
        if (compiledResult != 0)
            return compiledResult;
    }
    d->style = style;
    const unsigned int result = read(compiled);
    d->style = nullptr;
    return result;
}

unsigned int KyStyleDefinition::read(const QString& path)
{
    KyBlockFile file(path);
    if (!file.open(0))
        return kyErrorOpenFile;
    // A new evaluator and an empty pixmap list for each file: names and indexes of an earlier load
    // must not answer for this one.
    d->evaluator = std::make_unique<KyStyleColorEvaluator>();
    d->pixmaps.clear();
    const unsigned int result = readBlocks(file);
    file.close();
    d->evaluator.reset();
    return result;
}

unsigned int KyStyleDefinition::readBlocks(KyBlockFile& file)
{
    // The file type and the version are checked before anything in the style is cleared, so a
    // wrong file leaves the style as it was.
    if (file.readBlockHeaderClamped() != FileId) {
        if (kyApp)
            kyApp->log(QStringLiteral("Invalid file type for style definition."));
        return kyErrorFileFormatInvalid;
    }
    KyFieldReader fields{file};
    const unsigned long version = fields.u32();
    if (!fields.ok)
        return kyErrorFileFormatInvalid;
    if (version != FileVersion)
        return kyErrorFormatNotSupported;
    if (!d->style)
        return 0;
    // The blocks below add to both, so entries of an earlier definition have to go first.
    d->style->clearInterfaceColors();
    d->style->clearActionIcons();
    // A header of 0 ends the loop. skipBlock() passes whatever a reader left unread, so a reader
    // may give up anywhere in its block and the next header is still found.
    while (const unsigned long id = file.readBlockHeaderClamped()) {
        readBlock(file, id);
        file.skipBlock();
    }
    file.skipBlock();
    return 0;
}

void KyStyleDefinition::readBlock(KyBlockFile& file, unsigned long id)
{
    // The readers report no failure from here: a block that cannot be read loses its own effect,
    // and the load goes on and still gives 0.
    switch (id) {
    case PreviewBlock:
        // The preview is for readPreviewImage(), which looks for it without loading a style.
        break;
    case UserColorBlock:
        readUserColor(file);
        break;
    case StyleColorBlock:
        readStyleColor(file);
        break;
    case PaletteColorBlock:
        readPaletteColor(file);
        break;
    case PixmapBlock:
        readPixmap(file);
        break;
    case StylePixmapBlock:
        readStylePixmap(file);
        break;
    case ActionIconBlock:
        readActionIcon(file);
        break;
    case TextStyleBlock:
        readTextStyle(file);
        break;
    case PixelMetricBlock:
        readPixelMetric(file);
        break;
    case StyleHintBlock:
        readStyleHint(file);
        break;
    case PrimitiveBlock:
        readPrimitive(file);
        break;
    default:
        qWarning("Unrecognized block ID in style definition file: 0x%lx", id);
        break;
    }
}

void KyStyleDefinition::readPaletteColor(KyBlockFile& file)
{
    KyFieldReader fields{file};
    const QString name = fields.string();
    const QString expression = fields.string();
    const int role = KyStyleNameMaps::paletteRole(name);
    // A role the source left unset is written with no expression: it keeps its default.
    if (!fields.ok || role < 0 || expression.isEmpty())
        return;
    // setRole() below lets the roles that follow refer to this one. writeSource() writes them from
    // 0 to 15, so Base (9) can use Button (1), while a Button that names Base reads white, the
    // value before Base is set.
    const QColor color = d->evaluator->evaluate(expression);
    d->evaluator->setRole(role, color);
    d->style->setColor(QPalette::ColorRole(role), color);
}

void KyStyleDefinition::readUserColor(KyBlockFile& file)
{
    KyFieldReader fields{file};
    const QString name = fields.string();
    const QString description = fields.string();
    const QString expression = fields.string();
    if (!fields.ok || name.isEmpty())
        return;
    const int index = d->style->addInterfaceColor(name, description, d->evaluator->evaluate(expression));
    // The evaluator gets the colour the style reports for the index, not the default evaluated
    // above, so where the two differ, later expressions follow the style.
    d->evaluator->addColor(name, d->style->getInterfaceColor(index));
}

void KyStyleDefinition::readStyleColor(KyBlockFile& file)
{
    KyFieldReader fields{file};
    const QString name = fields.string();
    const QString expression = fields.string();
    // Known to the evaluator alone: the style does not receive it, but expressions after it can
    // use the name.
    if (fields.ok && !name.isEmpty())
        d->evaluator->addColor(name, d->evaluator->evaluate(expression));
}

void KyStyleDefinition::readPixelMetric(KyBlockFile& file)
{
    unsigned int metric = 0;
    int value = 0;
    if (readTableValue(file, KyStyleNameMaps::PixelMetrics, "Unrecognized PixelMetric in Style Definition: %x",
                       &metric, &value))
        d->style->setPixelMetric(KyStyle::StyleMetric(metric), value);
}

void KyStyleDefinition::readStyleHint(KyBlockFile& file)
{
    unsigned int hint = 0;
    int value = 0;
    if (readTableValue(file, KyStyleNameMaps::StyleHints, "Unrecognized StyleHint in Style Definition: %x", &hint,
                       &value))
        d->style->setStyleHint(KyStyle::StyleHintId(hint), value);
}

// Shared by metrics and hints. False means there is nothing to set: the block was too short, the
// id is not in the table, or the value is -1. unknown is a printf format that must take one
// unsigned int.
bool KyStyleDefinition::readTableValue(KyBlockFile& file, int table, const char* unknown, unsigned int* tableValue,
                                       int* value)
{
    KyFieldReader fields{file};
    const unsigned int id = fields.u8();
    *value = fields.i32();
    if (!fields.ok)
        return false;
    const auto rows = KyStyleNameMaps::Table(table);
    // The file holds ids of its own; the row found for an id leads to the value the style uses.
    const int row = KyStyleNameMaps::findFileId(rows, id);
    if (row < 0) {
        qWarning(unknown, id);
        return false;
    }
    *tableValue = KyStyleNameMaps::rowValue(rows, row);
    // A value the source left undefined keeps the style's own.
    return *value != -1;
}

QImage KyStyleDefinition::unpackImage(const QByteArray& packed)
{
    if (packed.size() < 4)
        return QImage();
    // The length stored by qCompress() is read first, so an image that claims too much is refused
    // without unpacking it.
    const quint32 unpackedSize = qFromBigEndian<quint32>(packed.constData());
    if (unpackedSize > quint32(maximumUnpackedSize)) {
        qWarning("Packed image of %u bytes refused in style definition", unpackedSize);
        return QImage();
    }
    QByteArray png = qUncompress(packed);
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // size() comes from the image's header, so the limit applies before the pixels are decoded.
    // The product is taken in 64 bits, as 65536 by 65536 would overflow an int. 4096 by 4096 is
    // just allowed.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kyMaximumLayerPixels)
        return QImage();
    return reader.read();
}

// False when the image itself cannot be read. An unreadable operation is skipped or ends the loop,
// and the layer still counts as read, with the blends applied so far.
bool KyStyleDefinition::readLayer(KyBlockFile& file, QImage* layer)
{
    KyFieldReader fields{file};
    *layer = unpackImage(fields.bytes());
    if (!fields.ok || layer->isNull())
        return false;
    const unsigned int operations = fields.u8();
    for (unsigned int i = 0; fields.ok && i < operations; ++i) {
        const unsigned long id = file.readBlockHeaderClamped();
        if (!id)
            break;
        if (id != PixelOperationBlock) {
            qWarning("Unrecognized Pixel Operation in Style Definition: %lx", id);
        } else {
            // A reader of its own, so that a short operation block does not mark the layer's
            // fields as failed.
            KyFieldReader operation{file};
            const unsigned int method = operation.u8();
            const QString expression = operation.string();
            if (operation.ok && (method == 1 || method == 2)) {
                const QColor color = d->evaluator->evaluate(expression);
                // writePixmap() stores the source's methods 0 and 1 as 1 and 2, and one it does
                // not know as 0, which is passed over here. Each blend works on the result of the
                // one before, so their order matters.
                if (method == 1)
                    blendRGBMult(*layer, color);
                else
                    blendRGBMid(*layer, color);
            } else if (operation.ok && method != 0) {
                qWarning("Unrecognized blend method in Style Definition");
            }
        }
        file.skipBlock();
    }
    return true;
}

void KyStyleDefinition::readPixmap(KyBlockFile& file)
{
    KyFieldReader fields{file};
    // Sixteen bits bound the index, so the list below grows to 65536 entries at most.
    const int index = int(fields.u16());
    const unsigned int layers = fields.u8();
    if (!fields.ok)
        return;
    QImage image;
    for (unsigned int i = 0; i < layers; ++i) {
        const unsigned long id = file.readBlockHeaderClamped();
        if (!id)
            break;
        if (id == LayerBlock) {
            QImage layer;
            const bool read = readLayer(file, &layer);
            // Skipped before the result is checked, so that the layer's block is left on both
            // paths.
            file.skipBlock();
            if (!read) {
                qWarning("Unreadable pixmap layer in style definition: pixmap %d not stored", index);
                return;
            }
            // The first layer sets the size; compositeLayer() fits the later ones to it.
            if (image.isNull())
                image = kyThirtyTwoBits(layer);
            else
                compositeLayer(image, layer);
            continue;
        }
        file.skipBlock();
    }
    // Blocks may leave out indexes: with two pixmaps stored, index 4 appends three null ones, and
    // the last of them is then replaced.
    while (d->pixmaps.size() <= index)
        d->pixmaps.append(QPixmap());
    d->pixmaps[index] = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap KyStyleDefinition::pixmapAt(int index) const
{
    // Indexes come from the file as signed numbers, so negative ones and ones past the end give a
    // null pixmap.
    return index >= 0 && index < d->pixmaps.size() ? d->pixmaps.at(index) : QPixmap();
}

void KyStyleDefinition::readStylePixmap(KyBlockFile& file)
{
    KyFieldReader fields{file};
    const unsigned int id = fields.u8();
    const unsigned int entries = fields.u8();
    if (!fields.ok)
        return;
    const int row = KyStyleNameMaps::findFileId(KyStyleNameMaps::Pixmaps, id);
    KyStylePixmap* pixmap =
        row < 0 ? nullptr : d->style->getStylePixmap(KyStyleNameMaps::rowValue(KyStyleNameMaps::Pixmaps, row));
    if (!pixmap) {
        qWarning("Unrecognized StylePixmap in Style Definition: %x", id);
        return;
    }
    // Cleared even when no entries follow. writeSource() writes a block for each row of the table,
    // so a pixmap the source leaves out loses its earlier entries.
    pixmap->clear();
    for (unsigned int i = 0; i < entries; ++i) {
        const unsigned int flags = unsigned(fields.i32());
        const int index = fields.i32();
        // A block cut short keeps the entries read before the cut.
        if (!fields.ok)
            break;
        pixmap->addPixmap(flags, pixmapAt(index));
    }
}

void KyStyleDefinition::readActionIcon(KyBlockFile& file)
{
    KyFieldReader fields{file};
    const QString action = fields.string();
    const unsigned int entries = fields.u8();
    if (!fields.ok)
        return;
    auto icon = std::make_unique<KyStyleIcon>();
    for (unsigned int i = 0; i < entries; ++i) {
        const unsigned int state = unsigned(fields.i32());
        const int index = fields.i32();
        if (!fields.ok)
            break;
        icon->addPixmap(state, pixmapAt(index));
    }
    // release() gives up the pointer, so the style has to own the icon from here.
    d->style->addActionIcon(action, icon.release());
}

void KyStyleDefinition::readTextStyle(KyBlockFile& file)
{
    KyFieldReader fields{file};
    const unsigned int id = fields.u8();
    const unsigned int entries = fields.u8();
    const int row = KyStyleNameMaps::findFileId(KyStyleNameMaps::TextStyles, id);
    // A failed read gives id 0, which might be found in the table, so ok is asked before the row.
    KyStyleTextStyle* style =
        !fields.ok || row < 0 ? nullptr
                              : d->style->getTextStyle(KyStyleNameMaps::rowValue(KyStyleNameMaps::TextStyles, row));
    if (!style)
        return;
    style->clear();
    for (unsigned int i = 0; i < entries; ++i) {
        const unsigned int flags = unsigned(fields.i32());
        const QString expression = fields.string();
        const QString family = fields.string();
        const int pointSize = int(fields.u8());
        const int pixelSize = int(fields.u8());
        const int weight = int(fields.u8());
        const bool italic = fields.u8() != 0;
        if (!fields.ok)
            break;
        QFont font(family);
        // A pixel size wins over a point size. Zero means unset; with both zero the font keeps its
        // default size, as Qt refuses a size of 0 with a warning.
        if (pixelSize > 0)
            font.setPixelSize(pixelSize);
        else if (pointSize > 0)
            font.setPointSize(pointSize);
        // Weights are the older toolkit's scale (50 normal, 75 bold).
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        font.setLegacyWeight(weight);
        QT_WARNING_POP
        font.setItalic(italic);
        style->addTextStyle(flags, KyTextStyle{font, d->evaluator->evaluate(expression)});
    }
}

void KyStyleDefinition::readPrimitive(KyBlockFile& file)
{
    KyFieldReader fields{file};
    const unsigned int id = fields.u8();
    const unsigned long lists = fields.u32();
    if (!fields.ok)
        return;
    const int row = KyStyleNameMaps::findFileId(KyStyleNameMaps::Primitives, id);
    KyStylePrimitive* primitive =
        row < 0 ? nullptr : d->style->getPrimitive(KyStyleNameMaps::rowValue(KyStyleNameMaps::Primitives, row));
    if (!primitive) {
        qWarning("Unrecognized Primitive in Style Definition: %x", id);
        return;
    }
    primitive->clear();
    // The count is 32 bits wide, but the headers decide: the loop ends as soon as none is left in
    // the block.
    for (unsigned long i = 0; i < lists; ++i) {
        const unsigned long list = file.readBlockHeaderClamped();
        if (!list)
            break;
        const bool drawList = list == DrawListBlock;
        if (drawList)
            readDrawList(file, primitive);
        // Comes before the break, so that the primitive's own block is the innermost again when
        // readBlocks() skips it.
        file.skipBlock();
        if (!drawList)
            break;
    }
}

void KyStyleDefinition::readDrawList(KyBlockFile& file, KyStylePrimitive* primitive)
{
    KyFieldReader fields{file};
    const unsigned int flags = unsigned(fields.i32());
    const unsigned int operations = fields.u16();
    if (!fields.ok)
        return;
    auto* list = new KyStylePrimitiveDrawList(flags);
    // Handed over before its operations are read, so a list that is cut short still belongs to the
    // primitive, with the operations read so far.
    primitive->addDrawList(list);
    for (unsigned int i = 0; i < operations; ++i) {
        const unsigned long id = file.readBlockHeaderClamped();
        if (!id)
            break;
        list->getDrawList()->addOperation(readOperation(file, id));
        file.skipBlock();
    }
}

KyStyleDraw* KyStyleDefinition::readOperation(KyBlockFile& file, unsigned long id)
{
    KyFieldReader fields{file};
    // The id decides the layout. Pens have a width in front, then come four margins. Pixmaps end
    // with an index, after a position for PixmapOpBlock; the others end with an expression and a
    // style, and pens add a cap and one more code. writeOperation() must keep the same order.
    const bool pen = id == BorderBlock || id == VLineBlock || id == HLineBlock;
    const bool pixmap = id == PixmapOpBlock || id == TiledPixmapBlock || id == ExtendedPixmapBlock;
    if (!pen && !pixmap && id != FillBlock) {
        qWarning("Unrecognized Draw Operation in Style Definition: %lx", id);
        return nullptr;
    }
    const int width = pen ? fields.i32() : 0;
    // Each field is read in a statement of its own, since C++ does not fix the order in which the
    // arguments of a call are evaluated.
    const int left = fields.i32();
    const int top = fields.i32();
    const int right = fields.i32();
    const int bottom = fields.i32();
    std::unique_ptr<KyStyleMarginedDraw> operation;
    if (pixmap) {
        const int position = id == PixmapOpBlock ? int(fields.u8()) : 0;
        const int index = fields.i32();
        // One check covers the fields above too, before an object is made.
        if (!fields.ok)
            return nullptr;
        std::unique_ptr<KyDrawPix> pix;
        if (id == PixmapOpBlock) {
            auto placed = std::make_unique<KyDrawPixmap>();
            placed->setPosition(position <= 8 ? position : 0);
            pix = std::move(placed);
        } else if (id == TiledPixmapBlock) {
            pix = std::make_unique<KyDrawTiledPixmap>();
        } else {
            pix = std::make_unique<KyDrawExtendedPixmap>();
        }
        pix->setPixmap(pixmapAt(index));
        operation = std::move(pix);
    } else {
        const QString expression = fields.string();
        const unsigned int style = fields.u8();
        const unsigned int cap = pen ? fields.u8() : 0;
        // The join for a border, the position for a line.
        const unsigned int last = pen ? fields.u8() : 0;
        if (!fields.ok)
            return nullptr;
        const QColor color = d->evaluator->evaluate(expression);
        if (id == FillBlock) {
            auto fill = std::make_unique<KyDrawFill>();
            fill->setColor(color);
            fill->setBrushStyle(kyBrushStyle(style));
            operation = std::move(fill);
        } else if (id == BorderBlock) {
            auto border = std::make_unique<KyDrawBorder>();
            border->setWidth(width);
            border->setColor(color);
            border->setPenStyle(kyPenStyle(style));
            border->setCapStyle(kyCapStyle(cap));
            border->setJoinStyle(kyJoinStyle(last));
            operation = std::move(border);
        } else {
            std::unique_ptr<KyDrawLine> line;
            if (id == VLineBlock)
                line = std::make_unique<KyDrawVLine>();
            else
                line = std::make_unique<KyDrawHLine>();
            line->setWidth(width);
            line->setColor(color);
            line->setPenStyle(kyPenStyle(style));
            line->setCapStyle(kyCapStyle(cap));
            line->setPosition(last <= 4 ? int(last) : 0);
            operation = std::move(line);
        }
    }
    // Margins are common to the three branches, so they are set once, through the base class.
    operation->setMargins(left, top, right, bottom);
    return operation.release();
}

unsigned int KyStyleDefinition::compile(const QString& outputPath)
{
    KyStyleXMLDefinition source;
    if (kyApp)
        kyApp->log(QStringLiteral("Compiling style definition %1").arg(d->fileName));
    // Parsed before the output is opened, so an error in the source ends the compile without a
    // file being started.
    const unsigned int parsed = source.parse(d->fileName);
    if (parsed != 0)
        return parsed;
    // The block file writes beside the output and puts the file in place only once it is whole,
    // so a compile that fails keeps the file there was.
    KyBlockFile file(outputPath);
    if (!file.open(1)) {
        if (kyApp)
            kyApp->log(QStringLiteral("Could not open style definition file for writing: %1").arg(outputPath));
        return kyErrorOpenFile;
    }
    // close() is reached only after the writes succeeded, as it is the step that puts the file in
    // place; its failure fails the compile too.
    if (!writeSource(file, source) || !file.close())
        return kyErrorOperationFailed;
    return 0;
}

bool KyStyleDefinition::writeSource(KyBlockFile& file, const KyStyleXMLDefinition& source)
{
    KyFieldWriter out{file};
    // This block stays open round the others until the last end(). The order inside is that of
    // use: user colours, style colours and roles may name colours before them, and the blocks that
    // hold pixmap indexes follow the pixmaps.
    out.start(FileId);
    out.u32(FileVersion);
    // Written first, so readPreviewImage() finds it without passing the rest.
    out.start(PreviewBlock);
    out.bytes(kyPackImage(source.getIcon()));
    out.end();
    for (int i = 0; i < source.getNumUserColors(); ++i) {
        const KyUserColor color = source.getUserColor(i);
        out.start(UserColorBlock);
        out.string(color.name);
        out.string(color.description);
        out.string(color.defaultValue);
        out.end();
    }
    for (int i = 0; i < source.getNumStyleColors(); ++i) {
        const KyStyleColor color = source.getStyleColor(i);
        out.start(StyleColorBlock);
        out.string(color.name);
        out.string(color.value);
        out.end();
    }
    for (int role = 0; role < 16; ++role) {
        out.start(PaletteColorBlock);
        out.string(KyStyleNameMaps::paletteRoleName(role));
        out.string(source.getPaletteColor(role));
        out.end();
    }
    // Indexes are 16 bits wide; a source with more resources than that has no use for the rest.
    const int pixmaps = std::min(source.getNumPixmaps(), 65536);
    for (int index = 0; index < pixmaps && out.ok; ++index) {
        const KyPixmapTemp pixmap = source.getPixmap(index);
        QList<int> layers;
        QList<QImage> images;
        // Empty layers are left out, because readPixmap() drops a whole pixmap for one null layer.
        // layers and images run in parallel: if layer 1 of 0, 1, 2 is empty, layers holds 0, 2 and
        // the count written is 2. 255 is the most that the one-byte count can hold.
        for (int layer = 0; layer < pixmap.getNumLayers() && layers.size() < 255; ++layer) {
            const QImage image = pixmap.getLayer(layer).croppedImage();
            if (!image.isNull()) {
                layers.append(layer);
                images.append(image);
            }
        }
        out.start(PixmapBlock);
        out.u16(unsigned(index));
        out.u8(unsigned(layers.size()));
        // writePixmap() has a writer of its own, so its result must go into out.ok; otherwise a
        // failure there would be lost and the file put in place.
        for (int i = 0; i < layers.size() && out.ok; ++i)
            out.ok = writePixmap(file, images.at(i), pixmap.getLayer(layers.at(i)));
        out.end();
    }
    const auto rows = [](KyStyleNameMaps::Table table) { return KyStyleNameMaps::rowCount(table); };
    for (int row = 0; row < rows(KyStyleNameMaps::Pixmaps) && out.ok; ++row) {
        const KyStylePixmapTemp* entries = source.getStylePixmap(KyStyleNameMaps::rowValue(KyStyleNameMaps::Pixmaps, row));
        // The byte written and the loop must use the same count, as the reader takes that many
        // pairs of flags and index.
        const int count = entries ? std::min(entries->getNumPixmaps(), 255) : 0;
        out.start(StylePixmapBlock);
        out.u8(KyStyleNameMaps::rowFileId(KyStyleNameMaps::Pixmaps, row));
        out.u8(unsigned(count));
        for (int i = 0; i < count; ++i) {
            out.i32(int(entries->getFlags(i)));
            out.i32(entries->getPixmapIdx(i));
        }
        out.end();
    }
    for (int i = 0; i < source.getNumActionIcons() && out.ok; ++i) {
        const KyActionIconTemp icon = source.getActionIcon(i);
        const int count = std::min(int(icon.pixmapIndexes.size()), 255);
        out.start(ActionIconBlock);
        out.string(icon.action);
        out.u8(unsigned(count));
        // states and pixmapIndexes run in parallel; the count comes from the second, so states
        // must be at least as long.
        for (int entry = 0; entry < count; ++entry) {
            out.i32(int(icon.states.at(entry)));
            out.i32(icon.pixmapIndexes.at(entry));
        }
        out.end();
    }
    for (int row = 0; row < rows(KyStyleNameMaps::TextStyles) && out.ok; ++row) {
        const KyTextStyleTemp* styles = source.getTextStyle(KyStyleNameMaps::rowValue(KyStyleNameMaps::TextStyles, row));
        const int count = styles ? std::min(styles->getNumStyles(), 255) : 0;
        out.start(TextStyleBlock);
        out.u8(KyStyleNameMaps::rowFileId(KyStyleNameMaps::TextStyles, row));
        out.u8(unsigned(count));
        for (int i = 0; i < count; ++i) {
            out.i32(int(styles->getFlags(i)));
            out.string(styles->getColor(i));
            out.string(styles->getFont(i));
            out.u8(styles->getPointSize(i));
            out.u8(styles->getPixelSize(i));
            out.u8(styles->getWeight(i));
            out.u8(styles->isItalic(i) ? 1 : 0);
        }
        out.end();
    }
    for (int row = 0; row < rows(KyStyleNameMaps::PixelMetrics) && out.ok; ++row) {
        // Written for each row of the table; where the value is -1, readTableValue() leaves the
        // style's own.
        out.start(PixelMetricBlock);
        out.u8(KyStyleNameMaps::rowFileId(KyStyleNameMaps::PixelMetrics, row));
        out.i32(source.getPixelMetric(KyStyleNameMaps::rowValue(KyStyleNameMaps::PixelMetrics, row)));
        out.end();
    }
    for (int row = 0; row < rows(KyStyleNameMaps::StyleHints) && out.ok; ++row) {
        out.start(StyleHintBlock);
        out.u8(KyStyleNameMaps::rowFileId(KyStyleNameMaps::StyleHints, row));
        out.i32(source.getStyleHint(KyStyleNameMaps::rowValue(KyStyleNameMaps::StyleHints, row)));
        out.end();
    }
    for (int row = 0; row < rows(KyStyleNameMaps::Primitives) && out.ok; ++row) {
        const KyStylePrimitiveTemp* primitive =
            source.getPrimitive(KyStyleNameMaps::rowValue(KyStyleNameMaps::Primitives, row));
        const int lists = primitive ? primitive->getNumDrawLists() : 0;
        out.start(PrimitiveBlock);
        out.u8(KyStyleNameMaps::rowFileId(KyStyleNameMaps::Primitives, row));
        out.u32(unsigned(lists));
        for (int i = 0; i < lists && out.ok; ++i) {
            const KyStylePrimitiveDrawListTemp list = primitive->getDrawList(i);
            // Bounded by the two-byte count. The number of lists needs no such bound, as it is
            // written in four bytes.
            const int operations = std::min(list.getNumOperations(), 65535);
            out.start(DrawListBlock);
            out.i32(int(list.getFlags()));
            out.u16(unsigned(operations));
            for (int op = 0; op < operations && out.ok; ++op)
                out.ok = writeOperation(file, list.getOperation(op));
            out.end();
        }
        out.end();
    }
    out.end();
    return out.ok;
}

bool KyStyleDefinition::writePixmap(KyBlockFile& file, const QImage& image, const KyPixmapLayerTemp& layer)
{
    KyFieldWriter out{file};
    const int operations = std::min(int(layer.pixelOps.size()), 255);
    out.start(LayerBlock);
    out.bytes(kyPackImage(image));
    out.u8(unsigned(operations));
    for (int i = 0; i < operations && out.ok; ++i) {
        const KyPixelOpTemp& op = layer.pixelOps.at(i);
        // An unknown operation fails the whole compile, while an unknown blend method below is
        // warned about and stored as 0, which readLayer() skips.
        if (op.type != KyPixelOpTemp::Blend) {
            qWarning("Unrecognized Pixel Operation in KyStyleDefinition::writePixmap()");
            return false;
        }
        unsigned int method = 0;
        if (op.method == 0)
            method = 1;
        else if (op.method == 1)
            method = 2;
        else
            qWarning("Unrecognized blend method in KyStyleDefinition::writePixmap()");
        out.start(PixelOperationBlock);
        out.u8(method);
        out.string(op.color);
        out.end();
    }
    out.end();
    return out.ok;
}

unsigned int KyStyleDefinition::brushCode(int style)
{
    // Qt's numbers are stored unchanged; gradients, textures and unknown values become 0, no
    // brush.
    return style >= 1 && style <= 14 ? unsigned(style) : 0;
}

unsigned int KyStyleDefinition::penCode(int style)
{
    // As with brushes: 1 to 5 are Qt's line styles, and the rest become 0, no pen.
    return style >= 1 && style <= 5 ? unsigned(style) : 0;
}

unsigned int KyStyleDefinition::capCode(int cap)
{
    // 0x00 is Qt's flat cap and 0x20 its round one; the square cap, 0x10, and unknown values give
    // 1.
    return cap == 0x00 ? 0 : cap == 0x20 ? 2 : 1;
}

unsigned int KyStyleDefinition::joinCode(int join)
{
    // 0x40 is Qt's bevel join and 0x80 its round one; the rest become a miter join.
    return join == 0x40 ? 1 : join == 0x80 ? 2 : 0;
}

unsigned int KyStyleDefinition::positionCode(int position, int last)
{
    // What lies outside 1 to last becomes 0: position 6 is kept for a pixmap, where last is 8, and
    // becomes 0 for a line, where it is 4.
    return position >= 1 && position <= last ? unsigned(position) : 0;
}

bool KyStyleDefinition::writeOperation(KyBlockFile& file, const KyStyleDrawTemp& op)
{
    // Indexed by op.type, so the order must be that of the type's values. The range check comes
    // before the lookup, and a type outside it fails the compile.
    static const unsigned long ids[] = {FillBlock,     BorderBlock,      VLineBlock,         HLineBlock,
                                        PixmapOpBlock, TiledPixmapBlock, ExtendedPixmapBlock};
    if (op.type < 0 || op.type > KyStyleDrawTemp::ExtendedPixmap)
        return false;
    KyFieldWriter out{file};
    out.start(ids[op.type]);
    const bool pen = op.type == KyStyleDrawTemp::Border || op.type == KyStyleDrawTemp::VLine
                     || op.type == KyStyleDrawTemp::HLine;
    if (pen)
        out.i32(op.width);
    out.i32(op.leftMargin);
    out.i32(op.topMargin);
    out.i32(op.rightMargin);
    out.i32(op.bottomMargin);
    switch (op.type) {
    case KyStyleDrawTemp::Fill:
        out.string(op.color);
        out.u8(brushCode(op.style));
        break;
    case KyStyleDrawTemp::Border:
        out.string(op.color);
        out.u8(penCode(op.style));
        out.u8(capCode(op.capStyle));
        out.u8(joinCode(op.joinStyle));
        break;
    case KyStyleDrawTemp::VLine:
    case KyStyleDrawTemp::HLine:
        out.string(op.color);
        out.u8(penCode(op.style));
        out.u8(capCode(op.capStyle));
        out.u8(positionCode(op.position, 4));
        break;
    case KyStyleDrawTemp::Pixmap:
        out.u8(positionCode(op.position, 8));
        out.i32(op.pixmapIndex);
        break;
    default:
        // Tiled and extended pixmaps have no position; readOperation() expects the index right
        // after their margins.
        out.i32(op.pixmapIndex);
        break;
    }
    out.end();
    return out.ok;
}

QImage KyStyleDefinition::readPreviewImage() const
{
    // Opens the definition's own file and compiles nothing, so this works on a compiled
    // definition. No style or evaluator is needed.
    KyBlockFile file(d->fileName);
    if (!file.open(0) || file.readBlockHeaderClamped() != FileId)
        return QImage();
    KyFieldReader fields{file};
    // u32() has to run before ok is looked at; || evaluates from left to right.
    if (fields.u32() != FileVersion || !fields.ok)
        return QImage();
    while (const unsigned long id = file.readBlockHeaderClamped()) {
        if (id == PreviewBlock) {
            KyFieldReader preview{file};
            return unpackImage(preview.bytes());
        }
        file.skipBlock();
    }
    return QImage();
}

void KyStyleDefinition::blendRGBMult(QImage& image, const QColor& color)
{
    kyBlend(image, color, kyRgbMult);
}

void KyStyleDefinition::blendRGBMult(QPixmap& pixmap, const QColor& color)
{
    // The blend needs access to single pixels, which QPixmap does not give, hence the trip through
    // QImage. readPixmap() stays with images and makes one pixmap at the end.
    QImage image = pixmap.toImage();
    blendRGBMult(image, color);
    pixmap = QPixmap::fromImage(image);
}

void KyStyleDefinition::blendRGBMid(QImage& image, const QColor& color)
{
    kyBlend(image, color, kyRgbMid);
}

void KyStyleDefinition::blendRGBMid(QPixmap& pixmap, const QColor& color)
{
    QImage image = pixmap.toImage();
    blendRGBMid(image, color);
    pixmap = QPixmap::fromImage(image);
}

void KyStyleDefinition::compositeLayer(QImage& base, const QImage& layer)
{
    QImage under = kyThirtyTwoBits(base);
    QImage over = kyThirtyTwoBits(layer);
    // The base decides the size; a layer of another size is stretched to it, without smoothing and
    // without keeping its proportions.
    if (over.size() != under.size())
        over = over.scaled(under.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // An opaque layer hides what lies below, so it becomes the result, without alpha even if the
    // base had it.
    if (!over.hasAlphaChannel()) {
        base = over;
        return;
    }
    const bool baseAlpha = under.hasAlphaChannel();
    QImage result(under.size(), baseAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < under.height(); ++y) {
        const QRgb* b = reinterpret_cast<const QRgb*>(under.constScanLine(y));
        const QRgb* l = reinterpret_cast<const QRgb*>(over.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < under.width(); ++x) {
            const float al = float(qAlpha(l[x])) / 255.0f;
            const float rl = float(qRed(l[x])) / 255.0f;
            const float gl = float(qGreen(l[x])) / 255.0f;
            const float bl = float(qBlue(l[x])) / 255.0f;
            const float rb = float(qRed(b[x])) / 255.0f;
            const float gb = float(qGreen(b[x])) / 255.0f;
            const float bb = float(qBlue(b[x])) / 255.0f;
            if (baseAlpha) {
                const float ab = float(qAlpha(b[x])) / 255.0f;
                // The layer lies over the base. With both alphas 0.5, a is 0.5 + 0.5 - 0.25 = 0.75
                // and a component is (0.5 * layer + 0.25 * base) / 0.75. The division is needed
                // because ARGB32 holds components that are not premultiplied.
                const float a = al + ab - al * ab;
                // Both pixels are fully transparent here, and the division below would be 0 / 0.
                if (a == 0.0f) {
                    out[x] = 0;
                    continue;
                }
                // In the order of the formula, so that every rounding is the one it makes.
                out[x] = qRgba(kyComponent((rl * al + rb * ab * (1.0f - al)) / a),
                               kyComponent((gl * al + gb * ab * (1.0f - al)) / a),
                               kyComponent((bl * al + bb * ab * (1.0f - al)) / a), kyComponent(a));
            } else {
                // The base is opaque, so this is the same formula with ab = 1 and a = 1, and needs
                // no division.
                const float keep = 1.0f - al;
                out[x] = qRgb(kyComponent(rl * al + rb * keep), kyComponent(gl * al + gb * keep),
                              kyComponent(bl * al + bb * keep));
            }
        }
    }
    base = result;
}

void KyStyleDefinition::compositeLayer(QPixmap& base, const QPixmap& layer)
{
    QImage image = base.toImage();
    compositeLayer(image, layer.toImage());
    base = QPixmap::fromImage(image);
}
