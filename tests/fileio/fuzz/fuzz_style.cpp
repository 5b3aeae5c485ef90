// Fuzz target of style definitions: each input is written as a ".style" file into the style folder
// of a core without interface, loaded by a new style and, when it loads, drawn: every primitive of
// its tables in a few states, every pixmap and text style. The same input is read as a style source
// (".ksx") beside a layer image. The style and its reader
// are the target's own instrumented copies. Besides the sanitizers'
// findings, an input fails when one allocation is larger than the reader's limit of what a packed
// image may unpack to allows.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there with the block file's
// writer: one of every block kind, and a small one of a pixmap and a nine-part primitive; and a
// source that uses every element.
#include "fileio/kyblockfile.h"
#include "style/kystyle.h"
#include "style/kystyledefinition.h"
#include "style/kystylexmldefinition.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include "kyfuzzcore.h"

#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The allocation hooks stay installed for the whole run. This flag limits what they record to the
// stretch of kyFuzzLLVM's input call that loads, draws and parses, so start-up and the writing of
// the first input file do not count.
bool kyFuzzWatching = false;
// Size in bytes of the largest single request seen while watching, not a sum. It is set back to
// zero for each input, since a value left from an earlier one would be blamed on the next.
size_t kyFuzzLargest = 0;

// Runs inside the allocator on each allocation, so it must not allocate itself: it only compares
// and stores plain globals.
void kyFuzzOnMalloc(const volatile void*, size_t size)
{
    if (kyFuzzWatching && size > kyFuzzLargest)
        kyFuzzLargest = size;
}

// The sanitizer installs its hooks as a pair. Only the sizes of requests matter here, so a release
// needs no work.
void kyFuzzOnFree(const volatile void*) {}

// Set once during initialization, after the core has given its home folder, and read for each
// input. The static is built on the first call, so no QString is made before main.
QString& kyFuzzStyleFolder()
{
    static QString folder;
    return folder;
}

// The PNG is wrapped by qCompress, which puts the unpacked length in four bytes before the zlib
// data. A changed input can therefore claim any length there, which is what the allocation limit
// watches.
QByteArray kyFuzzPackedPng(int w, int h, QRgb colour, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return qCompress(png);
}

// Writes one complete drawing operation, whose fields depend on its kind. A border gives 1, the
// margins 1, 0, -1, 2, the expression, then the bytes 1, 1, 2; a fill gives the margins, the
// expression and one byte 1. The pixmap kinds write the index and ignore the expression, the
// others the reverse.
void kyFuzzOperation(KyBlockFile& file, unsigned long id, const QString& expression, int index)
{
    file.startBlock(id);
    const bool pen = id == KyStyleDefinition::BorderBlock || id == KyStyleDefinition::VLineBlock
                     || id == KyStyleDefinition::HLineBlock;
    const bool pixmap = id == KyStyleDefinition::PixmapOpBlock || id == KyStyleDefinition::TiledPixmapBlock
                        || id == KyStyleDefinition::ExtendedPixmapBlock;
    if (pen)
        file.writeInt(1);
    for (int margin : {1, 0, -1, 2})
        file.writeInt(margin);
    if (pixmap) {
        // Of the three pixmap kinds only this one has a byte between the margins and the index.
        if (id == KyStyleDefinition::PixmapOpBlock)
            file.writeUChar(5);
        file.writeInt(index);
    } else {
        file.writeString(expression);
        file.writeUChar(1);
        if (pen) {
            file.writeUChar(1);
            file.writeUChar(2);
        }
    }
    file.endBlock();
}


// The raw string needs its delimiter k, because the text itself holds a parenthesis followed by a
// quote, as in the RGB value, which would end a plain raw string. The names must agree within the
// text: Edge is made from Bar, and each Ref names the resource p. The crop of 4 by 2 from column 1
// fits the 6 by 5 image of kyFuzzWriteLayer.
const char kyFuzzSource[] = R"k(<?xml version="1.0"?>
<KavStudioStyle>
  <Icon File="layer.png"/>
  <PixelMetric Name="GeneralMargin" Value="3"/>
  <StyleHint Name="SliderHasIndicator" Value="1"/>
  <Color Role="Button" Value="Bar"/>
  <UserColor Name="Bar" Description="The bar" DefaultValue="RGB(10, 200, 30)"/>
  <StyleColor Name="Edge" Value="Bar.dark(150)"/>
  <PixmapResource Id="p">
    <Layer><File>layer.png</File><Crop Left="1" Width="4" Height="2"/><PixelOpBlend Method="RGBMid" Color="Edge"/></Layer>
  </PixmapResource>
  <StylePixmap Name="LibraryFolder"><Pixmap Ref="p" Flags="Enabled,On"/></StylePixmap>
  <TextStyle Name="Default"><Style Flags="Enabled" Color="Edge" Font="Sans" PointSize="9" Weight="Bold" Italic="yes"/></TextStyle>
  <ActionIcon Action="Open"><Icon Ref="p" State="Active"/></ActionIcon>
  <Primitive Type="Panel">
    <DrawList Flags="Enabled,Sunken">
      <DrawFill Color="Edge" Style="Dense3Pattern"/>
      <DrawBorder Color="Bar" Width="2" Style="DashLine" CapStyle="RoundCap" JoinStyle="BevelJoin"/>
      <DrawVLine Position="Left"/><DrawHLine Position="Bottom"/>
      <DrawPixmap Ref="p" Position="BottomRight"/><DrawTiledPixmap Ref="p"/><DrawExtendedPixmap Ref="p" LeftMargin="1"/>
    </DrawList>
  </Primitive>
</KavStudioStyle>
)k";

// The file name must stay the one that kyFuzzSource uses for its icon and its layer.
void kyFuzzWriteLayer(const QString& folder)
{
    QImage image(6, 5, QImage::Format_ARGB32);
    image.fill(0x80402010);
    image.save(folder + QStringLiteral("/layer.png"));
}

void kyFuzzWriteSeeds(const QString& folder)
{
    // QFile creates no folders, so the folder has to exist before the first seed is opened.
    QDir().mkpath(folder);
    {
        QFile source(folder + QStringLiteral("/source.ksx"));
        // Written as a C string, so the terminating zero does not reach the file.
        if (source.open(QIODevice::WriteOnly))
            source.write(kyFuzzSource);
    }
    {
        KyBlockFile file(folder + QStringLiteral("/every.style"));
        file.open(1);
        // Blocks nest, and each startBlock needs its endBlock. This outer one holds the version
        // and all other blocks, and is closed by the last endBlock before the file is.
        file.startBlock(KyStyleDefinition::FileId);
        file.writeULong(KyStyleDefinition::FileVersion);
        file.startBlock(KyStyleDefinition::PreviewBlock);
        file.writeByteArray(kyFuzzPackedPng(3, 2, 0xff102030, false));
        file.endBlock();
        file.startBlock(KyStyleDefinition::UserColorBlock);
        file.writeString(QStringLiteral("Bar"));
        file.writeString(QStringLiteral("The bar"));
        file.writeString(QStringLiteral("RGB(10, 200, 30)"));
        file.endBlock();
        file.startBlock(KyStyleDefinition::StyleColorBlock);
        file.writeString(QStringLiteral("Edge"));
        file.writeString(QStringLiteral("Bar.dark(150)"));
        file.endBlock();
        file.startBlock(KyStyleDefinition::PaletteColorBlock);
        file.writeString(QStringLiteral("Background"));
        file.writeString(QStringLiteral("HSV(Edge.H, 100, Bar.V / 2)"));
        file.endBlock();
        file.startBlock(KyStyleDefinition::PixmapBlock);
        file.writeUShort(0);
        // The number of layer blocks that follow, one for each turn of the loop below; the two
        // have to change together. Within a layer, the byte after the image counts its pixel
        // operations in the same way.
        file.writeUChar(2);
        for (bool alpha : {false, true}) {
            file.startBlock(KyStyleDefinition::LayerBlock);
            file.writeByteArray(kyFuzzPackedPng(9, 9, alpha ? 0x80ff0000 : 0xff808080, alpha));
            file.writeUChar(1);
            file.startBlock(KyStyleDefinition::PixelOperationBlock);
            file.writeUChar(alpha ? 2 : 1);
            file.writeString(QStringLiteral("Bar"));
            file.endBlock();
            file.endBlock();
        }
        file.endBlock();
        file.startBlock(KyStyleDefinition::StylePixmapBlock);
        file.writeUChar(12);
        file.writeUChar(1);
        file.writeInt(0);
        file.writeInt(0);
        file.endBlock();
        file.startBlock(KyStyleDefinition::ActionIconBlock);
        // kyFuzzDraw asks for its icon by this same name, so a change here needs one there.
        file.writeString(QStringLiteral("KyFuzzAction"));
        file.writeUChar(1);
        file.writeInt(1);
        file.writeInt(0);
        file.endBlock();
        file.startBlock(KyStyleDefinition::TextStyleBlock);
        file.writeUChar(12);
        file.writeUChar(1);
        file.writeInt(1);
        file.writeString(QStringLiteral("Edge"));
        file.writeString(QStringLiteral("Sans"));
        file.writeUChar(10);
        file.writeUChar(0);
        file.writeUChar(75);
        file.writeUChar(1);
        file.endBlock();
        for (const auto& [id, value] : {std::pair{52, 3}, std::pair{9, 12}}) {
            file.startBlock(KyStyleDefinition::PixelMetricBlock);
            file.writeUChar(id);
            file.writeInt(value);
            file.endBlock();
        }
        file.startBlock(KyStyleDefinition::StyleHintBlock);
        file.writeUChar(45);
        file.writeInt(0);
        file.endBlock();
        file.startBlock(KyStyleDefinition::PrimitiveBlock);
        file.writeUChar(1);
        // Two draw lists follow, one for each flags value of the loop.
        file.writeULong(2);
        for (unsigned int flags : {0x4u, 0u}) {
            file.startBlock(KyStyleDefinition::DrawListBlock);
            file.writeInt(int(flags));
            // Must equal the number of ids in the loop below: four kinds that take the colour
            // expression and three that take pixmap index 0.
            file.writeUShort(7);
            for (unsigned long id : {KyStyleDefinition::FillBlock, KyStyleDefinition::BorderBlock,
                                     KyStyleDefinition::VLineBlock, KyStyleDefinition::HLineBlock,
                                     KyStyleDefinition::PixmapOpBlock, KyStyleDefinition::TiledPixmapBlock,
                                     KyStyleDefinition::ExtendedPixmapBlock})
                kyFuzzOperation(file, id, QStringLiteral("Edge.light(120)"), 0);
            file.endBlock();
        }
        file.endBlock();
        file.endBlock();
        file.close();
    }
    {
        KyBlockFile file(folder + QStringLiteral("/small.style"));
        file.open(1);
        file.startBlock(KyStyleDefinition::FileId);
        file.writeULong(KyStyleDefinition::FileVersion);
        file.startBlock(KyStyleDefinition::PixmapBlock);
        file.writeUShort(1);
        file.writeUChar(1);
        file.startBlock(KyStyleDefinition::LayerBlock);
        file.writeByteArray(kyFuzzPackedPng(5, 3, 0xff00ff00, false));
        file.writeUChar(0);
        file.endBlock();
        file.endBlock();
        file.startBlock(KyStyleDefinition::PrimitiveBlock);
        file.writeUChar(100);
        file.writeULong(1);
        file.startBlock(KyStyleDefinition::DrawListBlock);
        file.writeInt(0);
        file.writeUShort(1);
        // Index 1 matches the number this file gives its only pixmap. The empty expression is
        // never written, as this is a pixmap kind.
        kyFuzzOperation(file, KyStyleDefinition::ExtendedPixmapBlock, QString(), 1);
        file.endBlock();
        file.endBlock();
        file.endBlock();
        file.close();
    }
}

// Everything of the style's tables drawn once, as widgets would ask for them.
void kyFuzzDraw(const KyStyle& style)
{
    QImage image(37, 19, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    QStyleOption option;
    option.rect = image.rect();
    // The last state is made of raw bits and lacks State_Enabled, so the tables are also asked for
    // something not enabled.
    const QStyle::State states[] = {QStyle::State_Enabled,
                                    QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver,
                                    QStyle::State(0x40000 | 0x100000)};
    for (QStyle::State state : states) {
        option.state = state;
        for (unsigned int primitive = 0; primitive < 53; ++primitive)
            style.drawStylePrimitive(primitive, &option, &painter);
        // These numbers start at QStyle::PE_CustomBase. The end is hexadecimal and included: 0x53
        // is 83, so 84 primitives are drawn in each state.
        for (unsigned int primitive = 0x0F000000; primitive <= 0x0F000053; ++primitive)
            style.drawStylePrimitive(primitive, &option, &painter);
        for (unsigned int pixmap = 0; pixmap < 11; ++pixmap)
            (void)style.standardPixmap(QStyle::StandardPixmap(pixmap), &option);
        // From QStyle::SP_CustomBase on, 116 numbers. They lie above the largest int, hence the
        // unsigned counter.
        for (unsigned int pixmap = 0xF0000000; pixmap <= 0xF0000073; ++pixmap)
            (void)style.standardPixmap(QStyle::StandardPixmap(pixmap), &option);
        for (unsigned int text : {0u, 7u, 0xF0000003u, 0xF000000Cu})
            (void)style.textStyle(KyStyle::TextStyle(text), nullptr, unsigned(state));
    }
    (void)style.actionIcon(QStringLiteral("KyFuzzAction")).pixmap(8, 8);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(kyFuzzQuietMessages);
    const QByteArray seeds = qgetenv("KY_FUZZ_SEED_DIR");
    // The seeds are written before the core starts, so kyFuzzWriteSeeds must not use anything that
    // needs a running core.
    if (!seeds.isEmpty())
        kyFuzzWriteSeeds(QString::fromLocal8Bit(seeds));
    QString home;
    kyFuzzStartCore(argc, argv, "style", &home);
    // home is filled in by kyFuzzStartCore, so the folder can only be built after that call.
    kyFuzzStyleFolder() = home + QStringLiteral("/resources/style");
    QDir().mkpath(kyFuzzStyleFolder());
    // Written once for the run: the inputs replace only input.style and input.ksx beside it.
    kyFuzzWriteLayer(kyFuzzStyleFolder());
    __sanitizer_install_malloc_and_free_hooks(kyFuzzOnMalloc, kyFuzzOnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = kyFuzzStyleFolder() + QStringLiteral("/input.style");
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    kyFuzzLargest = 0;
    kyFuzzWatching = true;
    {
        // The style is found by name, so "input" has to match the base name of the file just
        // written. The inner scope destroys the style before the same bytes are tried as a source.
        KyStyle style(QStringLiteral("input"), nullptr);
        // An empty definition means there is nothing to draw. The preview is read either way,
        // through a reader of its own.
        if (!style.getStyleDefinition().isEmpty())
            kyFuzzDraw(style);
        (void)KyStyleDefinition(path).readPreviewImage();
    }
    const QString source = kyFuzzStyleFolder() + QStringLiteral("/input.ksx");
    // The parse result is dropped, since a refused source is an ordinary outcome; a failed write
    // skips only this half.
    if (kyFuzzWriteInput(source, data, size))
        (void)KyStyleXMLDefinition().parse(source);
    kyFuzzWatching = false;
    // A packed image may unpack to the reader's limit, and a layer may hold its pixels once more.
    const size_t limit = size_t(KyStyleDefinition::maximumUnpackedSize) + (size_t(16) << 20) + 64 * size;
    // For an input of 1000 bytes the limit is maximumUnpackedSize plus 16777216 plus 64000 bytes.
    // A request of exactly the limit still passes.
    if (kyFuzzLargest > limit) {
        std::fprintf(stderr, "One allocation of %zu bytes for an input of %zu bytes\n", kyFuzzLargest, size);
        std::abort();
    }
    return 0;
}
