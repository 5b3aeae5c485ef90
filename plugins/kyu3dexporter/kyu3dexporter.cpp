/*
 * Runs one export: the options dialog fills a fresh KyU3DOutFile, the scene's nodes are encoded
 * into it, and only the last call receives the target path. The options come from that dialog
 * alone; the settings passed in are ignored and no options frame is offered.
 */
#include "kyu3dexporter.h"

#include "kynodeencoder.h"
#include "kyu3dexportdlg.h"
#include "kyu3doutfile.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"

#include <memory>

KyU3DExporter::KyU3DExporter()
    : KyExporter(QStringLiteral("u3d"))
{
}

KyFileIOFrame* KyU3DExporter::getOptionsFrame() const
{
    return nullptr;
}

void KyU3DExporter::getDefaultOptions(KyFileIOSettings&) const
{
}

QString KyU3DExporter::getDescription() const
{
    return QStringLiteral("Universal 3D");
}

bool KyU3DExporter::isFileExporter() const
{
    return true;
}

unsigned int KyU3DExporter::write(const QString& filename, const KyFileIOSettings&)
{
    auto file = std::make_unique<KyU3DOutFile>();
    {
        // The inner scope destroys the dialog before the long work starts. A cancel returns before
        // progress has begun, so nothing needs finishing.
        KyU3DExportDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
        if (KyMessageService::execDialog(&dialog) != QDialog::Accepted)
            return KY_OPERATION_CANCELLED;
        file->resampleMaps = dialog.getResampleMaps();
        file->maxImageSize = dialog.getMaxImageSize();
        file->exportLights = dialog.getExportLights();
        file->exportCameras = dialog.getExportCameras();
    }
    const int steps = kyScene ? kyScene->getNumNodes() : 0;
    if (kyApp)
        kyApp->startProgress(QStringLiteral("Saving to U3D..."), steps, false, false);
    // Ends the progress display on every way out from here, including an exception and the return
    // after writing.
    struct Finish
    {
        ~Finish()
        {
            if (kyApp)
                kyApp->finishProgress();
        }
    } finish;
    if (kyScene) {
        for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
            KyNode* node = it.next();
            // A bone reaches the file through its figure.
            if (!qobject_cast<KyBone*>(node))
                KyNodeEncoder::dispatch(node, *file);
            // Bones are stepped too, since the step total counts all nodes.
            if (kyApp)
                kyApp->stepProgress(1);
        }
    }
    if (kyApp)
        kyApp->statusLine(QStringLiteral("Writing file..."), true);
    return file->write(filename);
}
