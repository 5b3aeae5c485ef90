/*
 * Implements a test image exporter that logs each write in static lists and saves the picture as
 * PNG data, along with the factory that creates it.
 */
#include "kytesttifexporter.h"

#include "base/kyclassfactory.h"
#include "base/kyguid.h"

namespace {

// Not a registering factory: the class reaches only the image manager, and only in the tests
// that hand it over.
class KyTestTifExporterFactory : public KyClassFactory
{
public:
    KyTestTifExporterFactory()
        : KyClassFactory(&KyTestTifExporter::staticMetaObject, KyGUID::fromLegacyClassID(0x7E570A01))
    {
    }
    QObject* createInstance() const override { return new KyTestTifExporter; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

} // namespace

// The flag is read once, during construction, so a test must set claims before the factory creates
// an instance; changing it later does not affect an existing exporter.
KyTestTifExporter::KyTestTifExporter()
    : KyImageExporter(claims ? QStringLiteral("tif") : QStringLiteral("kytest-off"))
{
}

KyTestTifExporter::~KyTestTifExporter() = default;

void KyTestTifExporter::getDefaultOptions(KyFileIOSettings&) const {}

const KyClassFactory* KyTestTifExporter::factory()
{
    static const KyTestTifExporterFactory instance;
    return &instance;
}

QString KyTestTifExporter::getDescription() const
{
    return QStringLiteral("Test TIFF File");
}

bool KyTestTifExporter::isFileExporter() const
{
    return true;
}

unsigned int KyTestTifExporter::write(const QString& filename, const QImage& image, const KyFileIOSettings&)
{
    written.append(filename);
    images.append(image);
    // Naming the format makes Qt ignore the file name's extension. Zero reports success, any other
    // value a failed save.
    return image.save(filename, "PNG") ? 0u : 0x65u;
}
