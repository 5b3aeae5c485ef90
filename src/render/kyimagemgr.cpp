#include "render/kyimagemgr.h"

#include "base/kyappsettingsmgr.h"
#include "base/kytclasslist.h"
#include "render/kytexture.h"

#include <QtCore/QFileInfo>

#include <new>

struct KyImageMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
    QList<KyTexture*> images;
};

KyImageMgr::KyImageMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
}

KyImageMgr::~KyImageMgr() = default;

void KyImageMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KyImageMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyImageMgr::getClasses()
{
    return KyTClassList<KyImageMgr>::list();
}

KyTexture* KyImageMgr::getImage(const QString& fullPath)
{
    if (KyTexture* listed = findImage(fullPath))
        return listed;
    if (!QFileInfo(fullPath).isFile())
        return nullptr;
    auto* texture = new (std::nothrow) KyTexture(fullPath);
    if (!texture)
        throw QString(QStringLiteral("Out of Memory"));
    return texture;
}

KyTexture* KyImageMgr::findImage(const QString& fullPath) const
{
    for (KyTexture* texture : std::as_const(d->images)) {
        if (texture->getFilename().compare(fullPath, Qt::CaseInsensitive) == 0)
            return texture;
    }
    return nullptr;
}

int KyImageMgr::getNumImages() const
{
    return int(d->images.size());
}

KyTexture* KyImageMgr::getImage(int index) const
{
    if (index < 0 || index >= d->images.size()) {
        qWarning("Index out of range in KyImageMgr::getImage()");
        return nullptr;
    }
    return d->images.at(index);
}

void KyImageMgr::addImage(KyTexture* texture)
{
    if (!texture) {
        qWarning("NULL pointer passed to KyImageMgr::addImage()");
        return;
    }
    d->images.append(texture);
    emit imageListChanged();
}

void KyImageMgr::removeImage(KyTexture* texture)
{
    if (!texture) {
        qWarning("NULL pointer passed to KyImageMgr::removeImage()");
        return;
    }
    d->images.removeAll(texture);
    emit imageListChanged();
}
