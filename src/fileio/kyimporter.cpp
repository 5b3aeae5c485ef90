#include "fileio/kyimporter.h"

KyImporter::KyImporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyImporter::~KyImporter() = default;
