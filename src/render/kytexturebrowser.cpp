/*
 * Turns a file dialog into a texture choice: the dialog starts in the current texture's folder,
 * and a confirmed path is returned after its folder went to the image manager.
 */
#include "render/kytexturebrowser.h"

#include "base/kyapp.h"
#include "fileio/kyfileio.h"
#include "interface/kymainwindow.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

KyTextureBrowser::KyTextureBrowser() = default;

KyTextureBrowser::~KyTextureBrowser() = default;

QString KyTextureBrowser::getDescription() const
{
    return tr("Browse...");
}

QString KyTextureBrowser::getTexturePath(KyTexture* curTexture)
{
    const QString startFolder = curTexture ? KyFileIO::getFilePath(curTexture->getFilename()) : QString();
    QString path;
    QWidget* parent = kyApp ? kyApp->getInterface() : nullptr;
    // Cancelling leaves here, so the image manager's open path stays as it was.
    if (!KyMainWindow::doImageDialog(true, path, parent, startFolder))
        return QString();
    if (KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr)
        images->setImageOpenPath(KyFileIO::getFilePath(path));
    return path;
}
