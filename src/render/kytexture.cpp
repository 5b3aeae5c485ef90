#include "render/kytexture.h"

#include "base/kyapp.h"
#include "render/kyimagemgr.h"

KyTexture::KyTexture(const QString& filename)
    : m_filename(filename)
{
    m_manager = kyApp ? kyApp->getImageMgr() : nullptr;
    if (m_manager)
        m_manager->addImage(this);
}

KyTexture::~KyTexture()
{
    if (m_manager)
        m_manager->removeImage(this);
}

QString KyTexture::getFilename() const
{
    return m_filename;
}

QString KyTexture::getTempFilename() const
{
    return m_filename;
}
