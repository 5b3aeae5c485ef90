#include "fileio/kyaudioclip.h"

KyAudioClip::KyAudioClip() = default;

KyAudioClip::~KyAudioClip() = default;

QString KyAudioClip::getFilename() const
{
    return m_filename;
}

void KyAudioClip::setFilename(const QString& filename)
{
    m_filename = filename;
}
