#include "kyobjimporter.h"

#include "base/kyerrorcodes.h"

KyObjImporter::KyObjImporter(QObject* parent)
    : KyGeometryImporter(parent)
{
}

KyObjImporter::~KyObjImporter() = default;

void KyObjImporter::getDefaultOptions(KyFileIOSettings&) const
{
}

bool KyObjImporter::recognize(const QString& filename) const
{
    const QString extension = getFileExtension(filename);
    return extension == QLatin1String("obj") || extension == QLatin1String("obz");
}

int KyObjImporter::getNumExtensions() const
{
    return 2;
}

QString KyObjImporter::getExtension(int i) const
{
    switch (i) {
    case 0:
        return QStringLiteral("obj");
    case 1:
        return QStringLiteral("obz");
    default:
        return QString();
    }
}

QString KyObjImporter::getDescription() const
{
    return tr("Wavefront Object");
}

unsigned int KyObjImporter::read(const QString&, KyShape** shape, const KyFileIOSettings&)
{
    // The statement reader is not part of the plug-in yet: no shape is made, and the import
    // fails as a format this build cannot read.
    if (shape)
        *shape = nullptr;
    return KY_FORMAT_NOT_SUPPORTED;
}
