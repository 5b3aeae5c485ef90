/*
 * Extends a KyDelightProcess with a counted reference on its texture, taken at construction and
 * given back at destruction, and logs the texture's filename before the base class handles the
 * finish.
 */
#include "kydelightimageprepprocess.h"

#include "base/kyapp.h"
#include "render/kytexture.h"

// The const is cast away so that ref and unref can be called on the stored pointer; getTexture
// returns it as const again.
KyDelightImagePrepProcess::KyDelightImagePrepProcess(const KyTexture* texture, const QString& outputFile,
                                                     const QStringList& arguments, const QString& workingFolder)
    : KyDelightProcess(arguments, workingFolder)
    , m_texture(const_cast<KyTexture*>(texture))
    , m_outputFile(outputFile)
{
    if (m_texture)
        m_texture->ref();
}

KyDelightImagePrepProcess::~KyDelightImagePrepProcess()
{
    if (m_texture)
        m_texture->unref();
}

void KyDelightImagePrepProcess::internalProcessFinished()
{
    if (kyApp)
        kyApp->log(QStringLiteral("Ran tdlmake on image %1").arg(m_texture ? m_texture->getFilename() : QString()));
    KyDelightProcess::internalProcessFinished();
}
