// Turning polygon shapes into subdivision shapes, for a prop or a whole figure, and the question
// the user is asked first.
#include "shapes/kysubdshape.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "interface/kysubdundowarning.h"
#include "opengl/kyviewportmgr.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdfigureobject.h"
#include "shapes/kysubdprop.h"

#include <QtWidgets/QApplication>

namespace {

// Locks the viewports' redraws and opens a nested progress while it lives, so that both end on
// every way out of a conversion.
class KySubDConversionScope
{
public:
    KySubDConversionScope(const KyNode* node, int steps)
    {
        // Without an application or a main window there are no viewports to lock, and the
        // conversion runs all the same.
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        m_viewports = window ? window->getViewportMgr() : nullptr;
        // Progress is opened only inside one that is already running. The answer is kept because
        // the destructor must finish exactly what was started here, whatever the state is by then.
        m_progress = kyApp && kyApp->progressIsActive();
        if (m_progress)
            kyApp->startProgress(QCoreApplication::translate("KySubDShape", "Converting %1 to SubD...")
                                     .arg(node->getLabel()),
                                 steps);
        if (m_viewports)
            m_viewports->lockRedraws();
    }
    ~KySubDConversionScope()
    {
        // Undone in the reverse order of the constructor.
        if (m_viewports)
            m_viewports->unlockRedraws();
        if (m_progress)
            kyApp->finishProgress();
    }
    // A copy would unlock the redraws and finish the progress a second time.
    KySubDConversionScope(const KySubDConversionScope&) = delete;
    KySubDConversionScope& operator=(const KySubDConversionScope&) = delete;

private:
    KyViewportMgr* m_viewports = nullptr;
    bool m_progress = false;
};

void kySubDStatus(const char* text)
{
    if (kyApp)
        kyApp->statusLine(QCoreApplication::translate("KySubDShape", text));
}

} // namespace

unsigned int KySubDShape::convertToSubD(KyNode* node, int)
{
    if (!node)
        return KY_NO_ERROR;
    if (auto* skeleton = qobject_cast<KySkeleton*>(node))
        return convertFigure(skeleton);
    // A bone stands for its whole figure, since the figure draws the joined mesh of its bones.
    if (qobject_cast<KyBone*>(node)) {
        KySkeleton* skeleton = node->getSkeleton();
        return skeleton ? convertFigure(skeleton) : KY_ILLEGAL_HIERARCHY;
    }
    // Lives outside the try block, so the redraws stay locked until the error has been reported as
    // well.
    KySubDConversionScope scope(node, 1);
    try {
        return convertNode(node, false);
    } catch (...) {
        kySubDStatus("Unknown error occured while converting node to SubD.");
        return KY_UNHANDLED_EXCEPTION;
    }
}

unsigned int KySubDShape::convertFigure(KySkeleton* skeleton)
{
    QList<KyBone*> bones;
    skeleton->getAllBones(bones);
    KySubDConversionScope scope(skeleton, int(bones.size()));
    unsigned int result = KY_NO_ERROR;
    try {
        for (KyBone* bone : std::as_const(bones)) {
            // The first bone that fails ends the loop, and its code is what the caller gets once
            // the figure has been finalized.
            result = convertNode(bone, true);
            if (result != KY_NO_ERROR)
                break;
        }
        kySubDStatus("Finalizing figure...");
        // The bones converted so far form the figure, also when a later one failed.
        skeleton->setObject(new KySubDFigureObject(new KySubDFigure));
    } catch (...) {
        kySubDStatus("Unknown error occured while converting figure to SubD.");
        return KY_UNHANDLED_EXCEPTION;
    }
    return result;
}

// Replaces the shapes of one node in place. A node without an object has nothing to convert and
// counts as success.
unsigned int KySubDShape::convertNode(KyNode* node, bool figureBone)
{
    KyObject* object = node->getObject();
    if (!object)
        return KY_NO_ERROR;
    for (int i = 0; i < object->getNumShapes(); ++i) {
        KyShape* shape = object->getShape(i);
        if (!shape)
            return KY_NO_ERROR;
        auto* poly = qobject_cast<KyPolyShape*>(shape);
        if (!poly)
            return KY_OPERATION_FAILED;
        // A bone's shape only stores its mesh, as the figure does the drawing; a stand-alone
        // object needs the prop, which draws itself.
        KySubDShape* converted = figureBone ? new KySubDShape : new KySubDProp;
        // Has to run before removeShape, while the object still holds the polygon shape that is
        // read here.
        converted->fromPolyShape(poly);
        // Removing and adding at the same index keeps the order and the count. With three shapes
        // and i = 1, the old third shape moves to 1 and back to 2, where the loop finds it next.
        object->removeShape(i);
        object->addShape(converted, i);
    }
    // Steps the progress that is active, one step for each node that gets this far.
    if (kyApp && kyApp->progressIsActive())
        kyApp->stepProgress(1);
    return KY_NO_ERROR;
}

bool KySubDShape::doSubDUndoWarning()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // The setting counts as true when it is absent, so the question is asked unless it was turned
    // off.
    if (settings && !settings->getBoolValue(QStringLiteral("ShowSubDUndoWarning"), true))
        return true;
    KySubDUndoWarning dialog(QApplication::activeModalWidget());
    return dialog.exec() == QDialog::Accepted;
}
