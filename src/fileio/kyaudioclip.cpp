#include "fileio/kyaudioclip.h"

#include "base/kyscriptownership.h"
#include "fileio/kyoutfile.h"

KyAudioClip::KyAudioClip()
{
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
}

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
