#include "fileio/kyimageexporter.h"

KyImageExporter::KyImageExporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyImageExporter::~KyImageExporter() = default;
