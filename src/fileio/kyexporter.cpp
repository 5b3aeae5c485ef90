#include "fileio/kyexporter.h"

KyExporter::KyExporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyExporter::~KyExporter() = default;
