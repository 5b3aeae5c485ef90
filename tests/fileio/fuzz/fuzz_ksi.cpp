// Fuzz target of the layered-image file: each input is written to a file, read by the layered
// importer (the XML, the layers, masks, blends and manipulators it names) and flattened. Besides
// the sanitizers' findings, an input fails when one allocation is larger than the image reader's
// allocation limit allows: every size and factor read from the file must be bounded first.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files with the exporter into that
// folder, so the corpus starts from well-formed files of every element.

#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "fileio/kyksiexporter.h"
#include "fileio/kyksiimporter.h"
#include "render/kyaddblend.h"
#include "render/kyflipmanip.h"
#include "render/kyimagecolorlayer.h"
#include "render/kyimagefilelayer.h"
#include "render/kyimagemask.h"
#include "render/kyimagemgr.h"
#include "render/kyinvertmanip.h"
#include "render/kylayeredimage.h"
#include "render/kymultiplyblend.h"
#include "render/kyoffsetmanip.h"
#include "render/kyopacitymanip.h"
#include "render/kyrotatemanip.h"
#include "render/kyscalemanip.h"
#include "render/kysubtractblend.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>

#include <sanitizer/allocator_interface.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Small enough that every input runs quickly; sizes above it are refused by the readers.
constexpr int kyFuzzLimitMb = 16;

bool kyFuzzWatching = false;
size_t kyFuzzLargest = 0;

void kyFuzzOnMalloc(const volatile void*, size_t size)
{
    if (kyFuzzWatching && size > kyFuzzLargest)
        kyFuzzLargest = size;
}

void kyFuzzOnFree(const volatile void*) {}

void kyFuzzQuiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

// The importer's read is protected: the target reads as the image manager would.
class KyFuzzKSIImporter : public KyKSIImporter
{
public:
    unsigned int readLayers(const QString& filename, KyLayeredImage& image)
    {
        KyFileIOSettings options;
        return read(filename, image, options);
    }
};

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    KyLayeredImage image(QSize(24, 16));
    auto* file = new KyImageFileLayer(folder + QStringLiteral("/missing.png"), new KyAddBlend);
    file->setLabel(QStringLiteral("file"));
    file->addManipulator(new KyOpacityManip(0.5f));
    file->addManipulator(new KyScaleManip(2.0f, 0.5f));
    auto* mask = new KyImageMask(folder + QStringLiteral("/mask.png"));
    mask->addManipulator(new KyOffsetManip(3, -2));
    file->setMask(mask);
    image.addLayer(file);
    auto* colour = new KyImageColorLayer(QColor(10, 200, 30), new KySubtractBlend);
    colour->addManipulator(new KyRotateManip(KyRotateManip::Rot90));
    colour->addManipulator(new KyFlipManip(true, false));
    colour->addManipulator(new KyInvertManip(true));
    colour->setSize(QSize(12, 20));
    image.addLayer(colour);
    image.addLayer(new KyImageColorLayer(QColor(1, 2, 3), new KyMultiplyBlend));
    KyKSIExporter().saveLayeredImage(folder + QStringLiteral("/seed.ksi"), image);

    QFile legacy(folder + QStringLiteral("/legacy.ksi"));
    if (legacy.open(QIODevice::WriteOnly)) {
        legacy.write("<?xml version=\"1.0\"?>\n<!-- older -->\n<KAVStudioLayeredImage><Version>1.0</Version>"
                     "<Layers><ColorLayer><Color>red</Color><Width>8</Width><Height>8</Height>"
                     "<BlendMode><AlphaBlend/></BlendMode><Manipulators><Opacity><Value>0.3</Value></Opacity>"
                     "<Rotate Rotation=\"270\"/><Flip Horiz=\"yes\" Vert=\"yes\"/><Offset X=\"2\" Y=\"1\"/>"
                     "<Scale W=\"0.5\" H=\"3\"/><Invert On=\"yes\"/></Manipulators></ColorLayer>"
                     "<FileLayer><Path>C:\\Old\\Textures\\skin.jpg</Path></FileLayer></Layers>"
                     "</KAVStudioLayeredImage>");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(kyFuzzQuiet);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    QImageReader::setAllocationLimit(kyFuzzLimitMb);
    // Without an application object nothing routes the factories: the registries get the core's
    // image classes here, so the file's class names are found as in the program.
    for (int i = 0; i < KyCoreFactories::numClassFactories(); ++i) {
        const KyClassFactory* factory = KyCoreFactories::getClassFactory(i);
        if (factory->inherits("KyImageLayer") || factory->inherits("KyImageBlend") || factory->inherits("KyImageManip"))
            KyImageMgr::addClass(factory);
    }
    const QByteArray seeds = qgetenv("KY_FUZZ_SEED_DIR");
    if (!seeds.isEmpty())
        kyFuzzWriteSeeds(QString::fromLocal8Bit(seeds));
    const QByteArray work = qgetenv("KY_FUZZ_WORK_DIR");
    const QString folder = work.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(work);
    QDir().mkpath(folder);
    kyFuzzInputPath() = folder + QStringLiteral("/input_%1.ksi").arg(qint64(getpid()));
    __sanitizer_install_malloc_and_free_hooks(kyFuzzOnMalloc, kyFuzzOnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = kyFuzzInputPath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    kyFuzzLargest = 0;
    kyFuzzWatching = true;
    {
        KyLayeredImage image;
        KyFuzzKSIImporter importer;
        if (importer.readLayers(path, image) == 0) {
            const QImage flat = image.getFlattenedImage(true);
            (void)flat;
        }
    }
    kyFuzzWatching = false;
    // The reader's limit in bytes, and room for the parser and the copies of one image.
    const size_t limit = size_t(kyFuzzLimitMb) * 2 * 1024 * 1024 + 64 * size + (size_t(1) << 20);
    if (kyFuzzLargest > limit) {
        std::fprintf(stderr, "One allocation of %zu bytes for an input of %zu bytes\n", kyFuzzLargest, size);
        std::abort();
    }
    return 0;
}
