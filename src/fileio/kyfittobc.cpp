/*
 * Gathers controllers during a read in one shared remover and detaches them when that read ends.
 * kyGetFitToBC() has to come first, because the two recording functions do nothing until it has
 * made the remover. The file's readFinished signal then runs removeAllLinks(), which takes the
 * surviving controllers off the properties that are their parents.
 */
#include "fileio/kyfittobc.h"

#include "fileio/kyinfile.h"
#include "properties/kycontroller.h"
#include "properties/kyproperty.h"

#include <new>

namespace {

QPointer<KyFitToBC>& kyFitToBCInstance()
{
    static QPointer<KyFitToBC> remover;
    return remover;
}

} // namespace

KyFitToBC::KyFitToBC() = default;

KyFitToBC::~KyFitToBC() = default;

void KyFitToBC::addController(KyController* controller)
{
    if (controller)
        m_controllers.append(controller);
}

int KyFitToBC::getNumControllers() const
{
    return int(m_controllers.size());
}

void KyFitToBC::removeAllLinks()
{
    // Taking the list out first keeps the loop steady if a removal leads back into this object.
    const QList<QPointer<KyController>> controllers = std::exchange(m_controllers, {});
    for (const QPointer<KyController>& controller : controllers) {
        if (auto* prop = controller ? qobject_cast<KyProperty*>(controller->parent()) : nullptr)
            prop->removeController(controller.data());
    }
    // deleteLater() leaves this object alive until the event loop runs, so the shared pointer is
    // cleared by hand; otherwise a read begun before then would record into a finished remover.
    if (kyFitToBCInstance() == this)
        kyFitToBCInstance() = nullptr;
    deleteLater();
}

KyFitToBC* kyGetFitToBC(const KyInFile* file)
{
    QPointer<KyFitToBC>& remover = kyFitToBCInstance();
    if (!remover) {
        remover = new (std::nothrow) KyFitToBC;
        if (!remover)
            throw QString(QStringLiteral("Out of Memory"));
        if (file)
            QObject::connect(file, &KyInFile::readFinished, remover.data(), &KyFitToBC::removeAllLinks);
    }
    return remover;
}

void kyFitToBCAddControllers(KyProperty* prop)
{
    KyFitToBC* remover = kyFitToBCInstance();
    if (!remover || !prop)
        return;
    for (int i = 0; i < prop->getNumControllers(); ++i)
        remover->addController(prop->getController(i));
}

void kyFitToBCAddBone(KyController* controller)
{
    if (KyFitToBC* remover = kyFitToBCInstance())
        remover->addController(controller);
}
