#include "fileio/kyaudioclip.h"

#include "fileio/kyoutfile.h"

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

void KyAudioClip::save(KyOutFile* file) const
{
    file->writeStringSection(kyAudioClipFileSection, m_filename);
}
