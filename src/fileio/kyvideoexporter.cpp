#include "fileio/kyvideoexporter.h"

KyVideoExporter::KyVideoExporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyVideoExporter::~KyVideoExporter() = default;
