/*
 * Reads an XML style source into records that a caller then fetches by value or index. parse()
 * builds the document and readRoot() gives each child element to the reader for its tag, in source
 * order. The readers turn names into fixed slots through KyStyleNameMaps, and the getters find the
 * same slots from the values. Pixmap references are resolved while reading, so a PixmapResource
 * must stand before the elements that refer to it. For slots and named colours the first
 * definition stays and a repeated one is dropped with a warning.
 */
#include "style/kystylexmldefinition.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "fileio/kyfileio.h"
#include "style/kystylenamemaps.h"

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtGui/QImageReader>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <vector>

namespace {

constexpr unsigned int kySourceErrorOpenFile = 0x200;
// Covers text that is no well-formed XML as well as a source in which no root was read to its end.
constexpr unsigned int kySourceErrorFormatInvalid = 0x204;
// Images beyond this many pixels are not decoded: no style draws them, and they would only cost memory.
constexpr qint64 kyMaximumImagePixels = 16 * 1024 * 1024;

// The fixed slots of one kind: the style's own values from the base upward, then the toolkit's.
struct KySlotKind
{
    // The name table that the slots of this kind are looked up in.
    KyStyleNameMaps::Table table;
    // Values from here upward are the style's own, lower ones the toolkit's.
    unsigned int base;
    int custom;
    int toolkit;

    int count() const { return custom + toolkit; }
    // The style's own values take slots 0 to custom - 1 and the toolkit's follow. Among the hints,
    // with 7 own and 44 toolkit slots, 0xF0000002 gives slot 2, toolkit value 3 gives slot 10, and
    // toolkit value 44 gives -1.
    int slotOf(unsigned int value) const
    {
        // The offset is compared while still unsigned, so a large one is refused before the cast
        // could make it negative.
        if (value >= base)
            return value - base < unsigned(custom) ? int(value - base) : -1;
        return value < unsigned(toolkit) ? custom + int(value) : -1;
    }
    // The inverse of slotOf(), for slots 0 to count() - 1 without a check: hint slot 10 gives
    // toolkit value 3 again.
    unsigned int valueOf(int slot) const { return slot < custom ? base + unsigned(slot) : unsigned(slot - custom); }
    QString nameOf(int slot) const
    {
        // A slot can exist without a row in the name table, so the look-up may find nothing.
        const int row = KyStyleNameMaps::findValue(table, valueOf(slot));
        return row < 0 ? QStringLiteral("Unknown") : QString::fromLatin1(KyStyleNameMaps::rowName(table, row));
    }
};

// The two counts size the vectors of the definition and bound slotOf(). A value past them is
// refused even when the name table has a row for it, so the counts must grow with the table. The
// primitives use a different base from the other kinds.
const KySlotKind kyMetricSlots{KyStyleNameMaps::PixelMetrics, 0xF0000000u, 91, 51};
const KySlotKind kyHintSlots{KyStyleNameMaps::StyleHints, 0xF0000000u, 7, 44};
const KySlotKind kyPrimitiveSlots{KyStyleNameMaps::Primitives, 0x0F000000u, 84, 53};
const KySlotKind kyPixmapSlots{KyStyleNameMaps::Pixmaps, 0xF0000000u, 116, 11};
const KySlotKind kyTextStyleSlots{KyStyleNameMaps::TextStyles, 0xF0000000u, 13, 8};

// The text goes in as an argument, not as the format, because names from the source may contain
// percent signs.
void kyWarn(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

// Without an application object the message is dropped.
void kyLog(const QString& text)
{
    if (kyApp)
        kyApp->log(text);
}

// The slot of a name of the tables; -1, with the warning, for a name without a row.
int kyNamedSlot(const KySlotKind& kind, const QString& name, const char* unknown)
{
    const int row = KyStyleNameMaps::findName(kind.table, name);
    // A row whose value lies outside the slots of the kind is treated like an unknown name.
    const int slot = row < 0 ? -1 : kind.slotOf(KyStyleNameMaps::rowValue(kind.table, row));
    if (slot < 0)
        kyWarn(QString::fromLatin1(unknown).arg(name));
    return slot;
}

// A numeric attribute that keeps its default when absent or empty; other text that is no number is 0.
int kyNumber(const QDomElement& element, const QString& name, int fallback)
{
    const QString text = element.attribute(name);
    return text.isEmpty() ? fallback : text.toInt();
}

// The spelling of an attribute value in the source and the number a record keeps for it.
struct KyNamedValue
{
    const char* name;
    int value;
};

// The numbers are those of Qt::BrushStyle. Gradients and textures have no name here, so a source
// cannot ask for them.
constexpr KyNamedValue kyBrushStyles[] = {
    {"NoBrush", 0},        {"SolidPattern", 1},  {"Dense1Pattern", 2},   {"Dense2Pattern", 3},
    {"Dense3Pattern", 4},  {"Dense4Pattern", 5}, {"Dense5Pattern", 6},   {"Dense6Pattern", 7},
    {"Dense7Pattern", 8},  {"HorPattern", 9},    {"VerPattern", 10},     {"CrossPattern", 11},
    {"BDiagPattern", 12},  {"FDiagPattern", 13}, {"DiagCrossPattern", 14},
};
// The numbers of Qt::PenStyle; 1 is the solid style here as in the brush table, which lets both
// share one default.
constexpr KyNamedValue kyPenStyles[] = {
    {"NoPen", 0}, {"SolidLine", 1}, {"DashLine", 2}, {"DotLine", 3}, {"DashDotLine", 4}, {"DashDotDotLine", 5},
};
// Cap and join values are bits of different ranges, as in Qt::PenCapStyle and Qt::PenJoinStyle.
constexpr KyNamedValue kyCapStyles[] = {{"FlatCap", 0x00}, {"SquareCap", 0x10}, {"RoundCap", 0x20}};
constexpr KyNamedValue kyJoinStyles[] = {{"MiterJoin", 0x00}, {"BevelJoin", 0x40}, {"RoundJoin", 0x80}};
// The order matters: lines accept just the first five rows, so the corners must stay behind them.
constexpr KyNamedValue kyPositions[] = {
    {"Center", 0}, {"Top", 1}, {"Bottom", 2}, {"Left", 3}, {"Right", 4},
    {"TopLeft", 5}, {"TopRight", 6}, {"BottomLeft", 7}, {"BottomRight", 8},
};
// All of these fit into the byte that a text style entry has for its weight.
constexpr KyNamedValue kyWeights[] = {{"Light", 25}, {"Normal", 50}, {"DemiBold", 63}, {"Bold", 75}, {"Black", 87}};

// A named attribute value of a table (only its first count rows); absent or empty keeps the
// value, a name that is none keeps it with the warning.
template <size_t N>
void kyNamed(const QDomElement& element, const QString& attribute, const KyNamedValue (&table)[N], size_t count,
             const char* invalid, int* value)
{
    const QString text = element.attribute(attribute);
    if (text.isEmpty())
        return;
    // The second bound keeps the loop inside the table whatever count the caller passes.
    for (size_t i = 0; i < count && i < N; ++i)
        if (text == QLatin1String(table[i].name)) {
            *value = table[i].value;
            return;
        }
    kyWarn(QString::fromLatin1(invalid).arg(text));
}

// Splits the text at commas and joins the bits of the names: "Enabled,Minor" gives 0x1 | 0x200000
// = 0x200001. Names are looked up untrimmed, so a blank after a comma belongs to the name. The
// unknown text is a plain prefix, without the %1 that the other helpers fill in.
unsigned int kyParseFlags(const QString& text, long long (*flag)(const QString&), const char* unknown)
{
    // Splitting an empty text would give one empty name and a warning for it.
    if (text.isEmpty())
        return 0;
    unsigned int flags = 0;
    for (const QString& name : text.split(QLatin1Char(','))) {
        const long long bit = flag(name);
        // A name that is none is left out while the others still count, so the entry then asks for
        // fewer flags than were written.
        if (bit < 0)
            kyWarn(QString::fromLatin1(unknown) + name);
        else
            flags |= unsigned(bit);
    }
    return flags;
}

} // namespace

struct KyStyleXMLDefinition::Private
{
    // The folder of the source, against which image names are resolved.
    QString folder;
    QImage icon;
    // Indexed by palette role; an empty text marks a role that is not set.
    QString palette[16];
    // -1 marks a slot the source has not set, both for the check against repeated definitions and
    // for the getters.
    std::vector<int> metrics = std::vector<int>(size_t(kyMetricSlots.count()), -1);
    std::vector<int> hints = std::vector<int>(size_t(kyHintSlots.count()), -1);
    // This vector and the next two get their full size here and are not resized, so the pointers
    // that the getters return stay valid while the definition lives.
    std::vector<KyStylePrimitiveTemp> primitives = std::vector<KyStylePrimitiveTemp>(size_t(kyPrimitiveSlots.count()));
    std::vector<KyStylePixmapTemp> stylePixmaps = std::vector<KyStylePixmapTemp>(size_t(kyPixmapSlots.count()));
    std::vector<KyTextStyleTemp> textStyles = std::vector<KyTextStyleTemp>(size_t(kyTextStyleSlots.count()));
    // Other records refer to a pixmap by its position in this list, so entries may be appended but
    // not removed or reordered.
    QList<KyPixmapTemp> pixmaps;
    QList<KyUserColor> userColors;
    QList<KyStyleColor> styleColors;
    QList<KyActionIconTemp> actionIcons;
};

KyStyleXMLDefinition::KyStyleXMLDefinition() : d(std::make_unique<Private>()) {}

KyStyleXMLDefinition::~KyStyleXMLDefinition() = default;

// Returns 0 on success. Problems inside single elements are reported as warnings and do not change
// the result; an unreadable file, malformed XML or the lack of a completely read root does.
unsigned int KyStyleXMLDefinition::parse(const QString& path)
{
    kyLog(QStringLiteral("Parsing style definition %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug("Could not open style definition file: %s", qUtf8Printable(path));
        return kySourceErrorOpenFile;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The bytes are decoded before the XML parser sees them, so it works on text. The false turns
    // namespace processing off.
    if (!document.setContent(KyTextCodec::decode(file.readAll()), false, &message, &line, &column)) {
        qDebug("Error reading style definition file: %s (%d:%d) %s", qUtf8Printable(path), line, column,
               qUtf8Printable(message));
        return kySourceErrorFormatInvalid;
    }
    // Must be set before any root is read, since loadImage() builds its paths from it.
    d->folder = KyFileIO::getFilePath(path);
    // Becomes true once at least one root has been read to its end.
    bool readWhole = false;
    for (QDomElement element = document.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        // readRoot() stands on the left of the || so that it runs in any case; the other way
        // round, a success so far would skip the reading of a later root.
        if (element.tagName() == QLatin1String("KavStudioStyle"))
            readWhole = readRoot(element) || readWhole;
        else
            kyWarn(QStringLiteral("Unrecognized element in style definition file: %1").arg(element.tagName()));
    }
    // Reports gaps to the debug output and has no influence on the result.
    validate();
    // A source whose every root stopped early is no definition: nothing of it is written.
    return readWhole ? 0 : kySourceErrorFormatInvalid;
}

unsigned int KyStyleXMLDefinition::parseStyleFlags(const QString& text)
{
    return kyParseFlags(text, &KyStyleNameMaps::styleFlag, "Unrecognized style flag in style definition file: ");
}

unsigned int KyStyleXMLDefinition::parseStateFlags(const QString& text)
{
    return kyParseFlags(text, &KyStyleNameMaps::stateFlag, "Unrecognized state flag in style definition file: ");
}

// Returns false when an Icon has no File or an ActionIcon has no Action. The elements after that
// one are then not read, while those before it stay stored. Elements with an unknown tag are
// passed over with a warning.
bool KyStyleXMLDefinition::readRoot(const QDomElement& root)
{
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString tag = element.tagName();
        if (tag == QLatin1String("PixelMetric"))
            readPixelMetric(element);
        else if (tag == QLatin1String("StyleHint"))
            readStyleHint(element);
        else if (tag == QLatin1String("Color"))
            readColor(element);
        else if (tag == QLatin1String("UserColor"))
            readUserColor(element);
        else if (tag == QLatin1String("StyleColor"))
            readStyleColor(element);
        else if (tag == QLatin1String("Icon")) {
            if (!readIcon(element))
                return false;
        } else if (tag == QLatin1String("PixmapResource"))
            readPixmapResource(element);
        else if (tag == QLatin1String("StylePixmap"))
            readStylePixmap(element);
        else if (tag == QLatin1String("TextStyle"))
            readTextStyle(element);
        else if (tag == QLatin1String("ActionIcon")) {
            if (!readActionIcon(element))
                return false;
        } else if (tag == QLatin1String("Primitive"))
            readPrimitive(element);
        else
            kyWarn(QStringLiteral("Unrecognized element in style definition: %1").arg(tag));
    }
    return true;
}

void KyStyleXMLDefinition::readPixelMetric(const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("Name"));
    const int slot = kyNamedSlot(kyMetricSlots, name, "Unrecognized PixelMetric in Style Definition: %1");
    if (slot < 0)
        return;
    // The first definition stays, so the order of elements in the source decides between two of
    // the same name.
    if (d->metrics[size_t(slot)] != -1) {
        kyWarn(QStringLiteral("PixelMetric \"%1\" already defined in style definition.").arg(name));
        return;
    }
    // A Value that is missing or no number becomes 0, which counts as defined.
    d->metrics[size_t(slot)] = element.attribute(QStringLiteral("Value")).toInt();
}

// Works like readPixelMetric() on the hint slots, with the same -1 mark and the same 0 for a Value
// that is no number.
void KyStyleXMLDefinition::readStyleHint(const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("Name"));
    const int slot = kyNamedSlot(kyHintSlots, name, "Unrecognized StyleHint in Style Definition: %1");
    if (slot < 0)
        return;
    if (d->hints[size_t(slot)] != -1) {
        kyWarn(QStringLiteral("StyleHint \"%1\" already defined in style definition.").arg(name));
        return;
    }
    d->hints[size_t(slot)] = element.attribute(QStringLiteral("Value")).toInt();
}

void KyStyleXMLDefinition::readColor(const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("Role"));
    const int role = KyStyleNameMaps::paletteRole(name);
    if (role < 0) {
        kyWarn(QStringLiteral("Unrecognized color in style definition: %1").arg(name));
        return;
    }
    // The stored text itself is the mark, so an element with an empty Value leaves the role free
    // for a later one.
    if (!d->palette[role].isEmpty()) {
        kyWarn(name + QStringLiteral(" color already defined in style definition."));
        return;
    }
    // The colour is stored as text and not checked here.
    d->palette[role] = element.attribute(QStringLiteral("Value"));
}

void KyStyleXMLDefinition::readUserColor(const QDomElement& element)
{
    KyUserColor color{element.attribute(QStringLiteral("Name")), element.attribute(QStringLiteral("Description")),
                      element.attribute(QStringLiteral("DefaultValue"))};
    // as_const keeps the loop from detaching the list, which would copy it if it were shared.
    for (const KyUserColor& known : std::as_const(d->userColors))
        if (known.name == color.name) {
            kyWarn(QStringLiteral("User Color \"%1\" already defined.").arg(color.name));
            return;
        }
    // Appending keeps the source's order, which is the order of the indexes in getUserColor().
    d->userColors.append(color);
}

// Style colours have a list of their own, so one may bear the name of a user colour without a
// warning.
void KyStyleXMLDefinition::readStyleColor(const QDomElement& element)
{
    KyStyleColor color{element.attribute(QStringLiteral("Name")), element.attribute(QStringLiteral("Value"))};
    for (const KyStyleColor& known : std::as_const(d->styleColors))
        if (known.name == color.name) {
            kyWarn(QStringLiteral("Style Color \"%1\" already defined.").arg(color.name));
            return;
        }
    d->styleColors.append(color);
}

// Only a missing file name gives false and ends the root. An image that does not load is reported
// and reading goes on.
bool KyStyleXMLDefinition::readIcon(const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("File"));
    if (name.isEmpty()) {
        kyWarn(QStringLiteral("No filename specified for style definition icon"));
        return false;
    }
    // There is no check for an earlier icon: a later Icon element replaces it, even with a null
    // image.
    d->icon = loadImage(name);
    if (d->icon.isNull())
        kyWarn(QStringLiteral("Failed to load icon for style definition: %1").arg(name));
    return true;
}

// A repeated Id is reported, yet its layers join the existing resource: one with two layers
// followed by another of the same Id with one layer gives a single entry with three. This way an
// Id keeps one index.
void KyStyleXMLDefinition::readPixmapResource(const QDomElement& element)
{
    const QString id = element.attribute(QStringLiteral("Id"));
    int index = findPixmap(id);
    if (index >= 0) {
        kyWarn(QStringLiteral("Pixmap already defined for \"%1\".").arg(id));
    } else {
        // The size before the append is the index of the new entry.
        index = int(d->pixmaps.size());
        d->pixmaps.append(KyPixmapTemp(id));
    }
    // The shared record: layers added to the copy land in the list's entry.
    KyPixmapTemp pixmap = d->pixmaps.at(index);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("Layer"))
            readLayer(child, pixmap);
        else
            kyWarn(QStringLiteral("Unrecognized element in Pixmap definition: \"%1\"").arg(child.tagName()));
    }
    // Counts the layers of an earlier element with this Id too. A resource without layers stays in
    // the list, so references to it still resolve.
    if (pixmap.getNumLayers() == 0)
        kyWarn(QStringLiteral("No data for pixmap \"%1\".").arg(id));
}

// Collects image, crop and pixel operations from the children, which may come in any order. The
// crop is just recorded here; croppedImage() applies it later.
void KyStyleXMLDefinition::readLayer(const QDomElement& element, KyPixmapTemp& pixmap)
{
    KyPixmapLayerTemp layer;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("File")) {
            const QString name = child.text();
            if (name.isEmpty()) {
                kyWarn(QStringLiteral("No source file specified for pixmap \"%1\".").arg(pixmap.getId()));
                continue;
            }
            // A further File child replaces the image of the one before.
            layer.image = loadImage(name);
            if (layer.image.isNull())
                kyWarn(QStringLiteral("Unable to load file \"%1\" for pixmap.").arg(d->folder + QLatin1Char('/') + name));
        } else if (tag == QLatin1String("PixelOpBlend")) {
            // The method starts as 0, so a missing or unknown one is reported and then treated as
            // RGBMult.
            KyPixelOpTemp op;
            const QString method = child.attribute(QStringLiteral("Method"));
            if (method == QLatin1String("RGBMid"))
                op.method = 1;
            else if (method != QLatin1String("RGBMult"))
                kyWarn(QStringLiteral("Unrecognized blending method \"%1\"").arg(method));
            op.color = child.attribute(QStringLiteral("Color"));
            // Operations keep the order of the source.
            layer.pixelOps.append(op);
        } else if (tag == QLatin1String("Crop")) {
            // The fallback -1 is what croppedImage() takes as not given. A further Crop child sets
            // all four values anew, including those it leaves out.
            layer.left = kyNumber(child, QStringLiteral("Left"), -1);
            layer.top = kyNumber(child, QStringLiteral("Top"), -1);
            layer.width = kyNumber(child, QStringLiteral("Width"), -1);
            layer.height = kyNumber(child, QStringLiteral("Height"), -1);
        } else {
            kyWarn(QStringLiteral("Unrecognized element in Pixmap Layer definition: \"%1\"").arg(tag));
        }
    }
    // Without an image the layer is dropped together with its crop and operations, and the next
    // layer takes its index.
    if (!layer.image.isNull())
        pixmap.addLayer(layer);
}

void KyStyleXMLDefinition::readStylePixmap(const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("Name"));
    const int slot = kyNamedSlot(kyPixmapSlots, name, "Unrecognized StylePixmap in Style Definition: %1");
    if (slot < 0)
        return;
    KyStylePixmapTemp& stylePixmap = d->stylePixmaps[size_t(slot)];
    // The test counts stored entries, so an element in which no reference could be resolved does
    // not block a later one of the same name.
    if (stylePixmap.getNumPixmaps() > 0) {
        kyWarn(QStringLiteral("StylePixmap \"%1\" already defined in style definition.").arg(name));
        return;
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("Pixmap")) {
            kyLog(QStringLiteral("Unrecognized element in style pixmap definition: %1").arg(child.tagName()));
            continue;
        }
        const QString ref = child.attribute(QStringLiteral("Ref"));
        // Finds only resources read so far; a reference to one defined further down is reported
        // and skipped.
        const int index = findPixmap(ref);
        if (index < 0) {
            kyWarn(QStringLiteral("Pixmap Reference \"%1\" not found in style definition.").arg(ref));
            continue;
        }
        // An entry without Flags gets 0 and so asks for nothing.
        stylePixmap.addPixmap(index, parseStyleFlags(child.attribute(QStringLiteral("Flags"))));
    }
}

void KyStyleXMLDefinition::readTextStyle(const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("Name"));
    const int slot = kyNamedSlot(kyTextStyleSlots, name, "Unrecognized TextStyle in Style Definition: %1");
    if (slot < 0)
        return;
    KyTextStyleTemp& textStyle = d->textStyles[size_t(slot)];
    // An earlier element without any Style child left no entries and does not count as a
    // definition.
    if (textStyle.getNumStyles() > 0) {
        kyWarn(QStringLiteral("TextStyle \"%1\" already defined in style definition.").arg(name));
        return;
    }
    // Sizes and weight carry over from one entry to the next.
    int pointSize = 8;
    int pixelSize = 0;
    int weight = 50;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("Style")) {
            kyLog(QStringLiteral("Unrecognized element in text style definition: %1").arg(child.tagName()));
            continue;
        }
        // Entries with PointSize 10, none and 12 get 10, 10 and 12. An attribute that is present
        // but empty sets 0, unlike in kyNumber(), where it keeps the fallback.
        if (child.hasAttribute(QStringLiteral("PointSize")))
            pointSize = child.attribute(QStringLiteral("PointSize")).toInt();
        if (child.hasAttribute(QStringLiteral("PixelSize")))
            pixelSize = child.attribute(QStringLiteral("PixelSize")).toInt();
        // The weight is given by name or as a number.
        if (child.hasAttribute(QStringLiteral("Weight"))) {
            const QString text = child.attribute(QStringLiteral("Weight"));
            bool named = false;
            for (const KyNamedValue& row : kyWeights)
                if (text == QLatin1String(row.name)) {
                    weight = row.value;
                    named = true;
                }
            // A text outside the table is read as a number; when it is none, the weight becomes 0
            // without a warning.
            if (!named)
                weight = text.toInt();
        }
        // Flags, colour, font and italic come from this child alone. Sizes and weight are kept in
        // bytes, so only 0 to 255 pass the casts unchanged. Italic needs the exact text "yes".
        textStyle.addStyle(parseStyleFlags(child.attribute(QStringLiteral("Flags"))),
                           child.attribute(QStringLiteral("Color")), child.attribute(QStringLiteral("Font")),
                           static_cast<unsigned char>(pointSize), static_cast<unsigned char>(pixelSize),
                           static_cast<unsigned char>(weight),
                           child.attribute(QStringLiteral("Italic")) == QLatin1String("yes"));
    }
}

// Only a missing action gives false and ends the root; an icon without a usable reference is just
// skipped.
bool KyStyleXMLDefinition::readActionIcon(const QDomElement& element)
{
    const QString action = element.attribute(QStringLiteral("Action"));
    if (action.isEmpty()) {
        kyWarn(QStringLiteral("No action specified for ActionPixmap in Style Definition"));
        return false;
    }
    KyActionIconTemp icon;
    icon.action = action;
    // The tag filter passes over children of other names without a message.
    for (QDomElement child = element.firstChildElement(QStringLiteral("Icon")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Icon"))) {
        const QString ref = child.attribute(QStringLiteral("Ref"));
        if (ref.isEmpty()) {
            kyWarn(QStringLiteral("No pixmap resource specified for Icon in Style Definition."));
            continue;
        }
        const int index = findPixmap(ref);
        if (index < 0) {
            kyWarn(QStringLiteral("Pixmap Reference \"%1\" not found in style definition.").arg(ref));
            continue;
        }
        // Both lists are filled only after the checks above, so position i in one belongs to
        // position i in the other.
        icon.pixmapIndexes.append(index);
        icon.states.append(parseStateFlags(child.attribute(QStringLiteral("State"))));
    }
    // Stored even when no icon was usable, and without a search for an earlier record of the same
    // action.
    d->actionIcons.append(icon);
    return true;
}

// Each DrawList child becomes one list with its own flags, and the lists keep the order of the
// source.
void KyStyleXMLDefinition::readPrimitive(const QDomElement& element)
{
    const QString name = element.attribute(QStringLiteral("Type"));
    const int slot = kyNamedSlot(kyPrimitiveSlots, name, "Unrecognized Primitive in Style Definition: %1");
    if (slot < 0)
        return;
    KyStylePrimitiveTemp& primitive = d->primitives[size_t(slot)];
    if (primitive.getNumDrawLists() > 0) {
        kyWarn(QStringLiteral("Primitive \"%1\" already defined in style definition.").arg(name));
        return;
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("DrawList")) {
            kyLog(QStringLiteral("Unrecognized element in primitive definition: %1").arg(child.tagName()));
            continue;
        }
        // The list is added before its operations are read, so a DrawList without any still takes
        // its place among the lists.
        primitive.addDrawList(KyStylePrimitiveDrawListTemp(parseStyleFlags(child.attribute(QStringLiteral("Flags")))));
        // Fetched anew for each child, because a further addDrawList() may move the lists in
        // memory.
        KyStylePrimitiveDrawListTemp* list = primitive.lastDrawList();
        for (QDomElement op = child.firstChildElement(); !op.isNull(); op = op.nextSiblingElement())
            readOperation(op, *list);
    }
}

// Turns one drawing element into a record. An unknown tag adds nothing to the list; a bad
// attribute value is reported and the operation is added with the default.
void KyStyleXMLDefinition::readOperation(const QDomElement& element, KyStylePrimitiveDrawListTemp& list)
{
    static const struct
    {
        const char* tag;
        int type;
    } kinds[] = {
        {"DrawFill", KyStyleDrawTemp::Fill},
        {"DrawBorder", KyStyleDrawTemp::Border},
        {"DrawVLine", KyStyleDrawTemp::VLine},
        {"DrawHLine", KyStyleDrawTemp::HLine},
        {"DrawPixmap", KyStyleDrawTemp::Pixmap},
        {"DrawTiledPixmap", KyStyleDrawTemp::TiledPixmap},
        {"DrawExtendedPixmap", KyStyleDrawTemp::ExtendedPixmap},
    };
    KyStyleDrawTemp op;
    // Replaces the default Fill, so that a tag without a row below can be told apart.
    op.type = -1;
    for (const auto& kind : kinds)
        if (element.tagName() == QLatin1String(kind.tag))
            op.type = kind.type;
    if (op.type < 0) {
        kyLog(QStringLiteral("Unrecognized element in draw list definition: %1").arg(element.tagName()));
        return;
    }
    op.leftMargin = kyNumber(element, QStringLiteral("LeftMargin"), 0);
    op.topMargin = kyNumber(element, QStringLiteral("TopMargin"), 0);
    op.rightMargin = kyNumber(element, QStringLiteral("RightMargin"), 0);
    op.bottomMargin = kyNumber(element, QStringLiteral("BottomMargin"), 0);
    const QString style = QStringLiteral("Style");
    const QString cap = QStringLiteral("CapStyle");
    const QString position = QStringLiteral("Position");
    // Each kind reads just the attributes it uses; the other fields keep the defaults of
    // KyStyleDrawTemp.
    switch (op.type) {
    case KyStyleDrawTemp::Fill:
        op.color = element.attribute(QStringLiteral("Color"));
        // The default of 1, which stays when Style is absent or wrong, means a solid pattern here
        // and a solid line for the pens below.
        kyNamed(element, style, kyBrushStyles, std::size(kyBrushStyles),
                "Invalid Style for DrawFill in style definition: \"%1\"", &op.style);
        break;
    case KyStyleDrawTemp::Border:
        op.color = element.attribute(QStringLiteral("Color"));
        op.width = kyNumber(element, QStringLiteral("Width"), 1);
        kyNamed(element, style, kyPenStyles, std::size(kyPenStyles),
                "Invalid Style for DrawBorder in style definition: \"%1\"", &op.style);
        kyNamed(element, cap, kyCapStyles, std::size(kyCapStyles),
                "Invalid CapStyle for DrawBorder in style definition: \"%1\"", &op.capStyle);
        kyNamed(element, QStringLiteral("JoinStyle"), kyJoinStyles, std::size(kyJoinStyles),
                "Invalid JoinStyle for DrawBorder in style definition: \"%1\"", &op.joinStyle);
        break;
    // Both directions take the same attributes; the type set above keeps them apart.
    case KyStyleDrawTemp::VLine:
    case KyStyleDrawTemp::HLine:
        op.color = element.attribute(QStringLiteral("Color"));
        op.width = kyNumber(element, QStringLiteral("Width"), 1);
        kyNamed(element, style, kyPenStyles, std::size(kyPenStyles),
                "Invalid Style for DrawHLine in style definition: \"%1\"", &op.style);
        kyNamed(element, cap, kyCapStyles, std::size(kyCapStyles),
                "Invalid CapStyle for DrawHLine in style definition: \"%1\"", &op.capStyle);
        // A line lies along one of the four sides or in the middle.
        kyNamed(element, position, kyPositions, 5, "Invalid Position for DrawLine in style definition: \"%1\"",
                &op.position);
        break;
    // Reached by the three pixmap kinds, since unknown tags have returned above.
    default: {
        // All nine positions are allowed here, corners included. The tiled and extended kinds do
        // not read a Position, so one given there has no effect.
        if (op.type == KyStyleDrawTemp::Pixmap)
            kyNamed(element, position, kyPositions, std::size(kyPositions),
                    "Invalid Position for DrawPixmap in style definition: \"%1\"", &op.position);
        const QString ref = element.attribute(QStringLiteral("Ref"));
        if (ref.isEmpty()) {
            kyWarn(QStringLiteral("No Pixmap Reference for DrawPixmap in style definition."));
        } else {
            // With a missing or unknown reference the operation still joins the list and carries
            // pixmapIndex -1, which a user of the record has to expect.
            op.pixmapIndex = findPixmap(ref);
            if (op.pixmapIndex < 0)
                kyWarn(QStringLiteral("Pixmap Reference \"%1\" not found in style definition.").arg(ref));
        }
        break;
    }
    }
    list.addOperation(op);
}

// Compares ids exactly and returns the position that other records store as their pixmap index. An
// id occurs once, as readPixmapResource() reuses an existing entry.
int KyStyleXMLDefinition::findPixmap(const QString& id) const
{
    for (int i = 0; i < d->pixmaps.size(); ++i)
        if (d->pixmaps.at(i).getId() == id)
            return i;
    return -1;
}

QImage KyStyleXMLDefinition::loadImage(const QString& name) const
{
    // A name from the source never reaches outside the source's folder.
    const QString path = d->folder + QLatin1Char('/') + name;
    // Tested on the joined path before the file is opened. A refused name gives a null image,
    // which callers handle like a file that does not load.
    if (!KyFileIO::isInsideFolder(path, d->folder))
        return QImage();
    QImageReader reader(path);
    // The size comes from the image's header, so an oversized picture is turned away before memory
    // is spent on its pixels. The limit lets 4096 x 4096 through and stops 4097 x 4096. The
    // product is taken in 64 bits so that it cannot overflow.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * qint64(size.height()) > kyMaximumImagePixels)
        return QImage();
    return reader.read();
}

// Lists what the source left out, as a help to its author; a gap is no error. Hint slots without a
// row in the name table are passed over, since a source has no name to set them by.
void KyStyleXMLDefinition::validate() const
{
    if (d->icon.isNull())
        qDebug("No icon was specified for the style definition.");
    for (int slot = 0; slot < kyMetricSlots.count(); ++slot)
        if (d->metrics[size_t(slot)] == -1)
            qDebug("PixelMetric \"%s\" not found in style definition.", qUtf8Printable(kyMetricSlots.nameOf(slot)));
    // Only the style's own hints: the toolkit answers for its own.
    for (int slot = 0; slot < kyHintSlots.custom; ++slot)
        if (d->hints[size_t(slot)] == -1
            && KyStyleNameMaps::findValue(kyHintSlots.table, kyHintSlots.valueOf(slot)) >= 0)
            qDebug("StyleHint \"%s\" not found in style definition.", qUtf8Printable(kyHintSlots.nameOf(slot)));
    // An element whose entries were all skipped is reported like one that is absent, here and in
    // the two loops below.
    for (int slot = 0; slot < kyPrimitiveSlots.count(); ++slot)
        if (d->primitives[size_t(slot)].getNumDrawLists() == 0)
            qDebug("No draw lists specified for Primitive \"%s\" in style definition.",
                   qUtf8Printable(kyPrimitiveSlots.nameOf(slot)));
    for (int slot = 0; slot < kyPixmapSlots.count(); ++slot)
        if (d->stylePixmaps[size_t(slot)].getNumPixmaps() == 0)
            qDebug("No pixmaps specified for StylePixmap \"%s\" in style definition.",
                   qUtf8Printable(kyPixmapSlots.nameOf(slot)));
    for (int slot = 0; slot < kyTextStyleSlots.count(); ++slot)
        if (d->textStyles[size_t(slot)].getNumStyles() == 0)
            qDebug("No styles specified for TextStyle \"%s\" in style definition.",
                   qUtf8Printable(kyTextStyleSlots.nameOf(slot)));
}

QImage KyStyleXMLDefinition::getIcon() const
{
    return d->icon;
}

// An empty text stands for a role out of range as well as for one the source did not set.
QString KyStyleXMLDefinition::getPaletteColor(int role) const
{
    return role >= 0 && role < 16 ? d->palette[role] : QString();
}

// Takes the value of a metric, not its slot. The answer -1 covers a value without a slot and a
// metric the source did not set.
int KyStyleXMLDefinition::getPixelMetric(unsigned int metric) const
{
    const int slot = kyMetricSlots.slotOf(metric);
    return slot < 0 ? -1 : d->metrics[size_t(slot)];
}

// Also answers for toolkit hints, which validate() does not report when they are unset.
int KyStyleXMLDefinition::getStyleHint(unsigned int hint) const
{
    const int slot = kyHintSlots.slotOf(hint);
    return slot < 0 ? -1 : d->hints[size_t(slot)];
}

// Null means that the value has no slot. A primitive the source did not define gives a record
// without draw lists, so callers must test both. The record belongs to the definition.
const KyStylePrimitiveTemp* KyStyleXMLDefinition::getPrimitive(unsigned int primitive) const
{
    const int slot = kyPrimitiveSlots.slotOf(primitive);
    return slot < 0 ? nullptr : &d->primitives[size_t(slot)];
}

// Null for a value without a slot, an empty record for a style pixmap that was not defined.
const KyStylePixmapTemp* KyStyleXMLDefinition::getStylePixmap(unsigned int pixmap) const
{
    const int slot = kyPixmapSlots.slotOf(pixmap);
    return slot < 0 ? nullptr : &d->stylePixmaps[size_t(slot)];
}

// Follows the same rule as getPrimitive(): null without a slot, no entries when undefined.
const KyTextStyleTemp* KyStyleXMLDefinition::getTextStyle(unsigned int textStyle) const
{
    const int slot = kyTextStyleSlots.slotOf(textStyle);
    return slot < 0 ? nullptr : &d->textStyles[size_t(slot)];
}

int KyStyleXMLDefinition::getNumPixmaps() const
{
    return int(d->pixmaps.size());
}

// The index is the one stored in operations, style pixmaps and action icons. The returned copy
// shares its layers with the list's entry; an index of -1 gives a warning and an empty resource.
KyPixmapTemp KyStyleXMLDefinition::getPixmap(int index) const
{
    if (index < 0 || index >= d->pixmaps.size()) {
        qWarning("Index out of range in KyStyleXMLDefinition::getPixmap()");
        return KyPixmapTemp();
    }
    return d->pixmaps.at(index);
}

int KyStyleXMLDefinition::getNumUserColors() const
{
    return int(d->userColors.size());
}

KyUserColor KyStyleXMLDefinition::getUserColor(int index) const
{
    if (index < 0 || index >= d->userColors.size()) {
        qWarning("Index out of range in KyStyleXMLDefinition::getUserColor()");
        return KyUserColor();
    }
    return d->userColors.at(index);
}

int KyStyleXMLDefinition::getNumStyleColors() const
{
    return int(d->styleColors.size());
}

KyStyleColor KyStyleXMLDefinition::getStyleColor(int index) const
{
    if (index < 0 || index >= d->styleColors.size()) {
        qWarning("Index out of range in KyStyleXMLDefinition::getStyleColor()");
        return KyStyleColor();
    }
    return d->styleColors.at(index);
}

int KyStyleXMLDefinition::getNumActionIcons() const
{
    return int(d->actionIcons.size());
}

// The record's two lists have equal length and may both be empty.
KyActionIconTemp KyStyleXMLDefinition::getActionIcon(int index) const
{
    if (index < 0 || index >= d->actionIcons.size()) {
        qWarning("Index out of range in KyStyleXMLDefinition::getActionIcon()");
        return KyActionIconTemp();
    }
    return d->actionIcons.at(index);
}
