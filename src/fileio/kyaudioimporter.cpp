#include "fileio/kyaudioimporter.h"

KyAudioImporter::KyAudioImporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyAudioImporter::~KyAudioImporter() = default;
