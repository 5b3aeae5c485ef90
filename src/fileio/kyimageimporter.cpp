#include "fileio/kyimageimporter.h"

KyImageImporter::KyImageImporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyImageImporter::~KyImageImporter() = default;
