#include "fileio/kybetatransformdata.h"

#include "elements/kynode.h"
#include "fileio/kyinfile.h"
#include "fileio/kynodebetatransformfinalizer.h"

#include <new>

namespace {

// The finalizer of the read under way.
QPointer<KyNodeBetaTransformFinalizer>& kyBetaFinalizer()
{
    static QPointer<KyNodeBetaTransformFinalizer> finalizer;
    return finalizer;
}

} // namespace

KyBetaTransformData::KyBetaTransformData(KyNode* owner) : node(owner) {}

KyBetaTransformData* kyGetBetaTransformData(KyNode* node, KyInFile* file, bool create)
{
    QPointer<KyNodeBetaTransformFinalizer>& finalizer = kyBetaFinalizer();
    if (finalizer && finalizer->isFinished())
        finalizer = nullptr;
    if (!node)
        return nullptr;
    if (KyBetaTransformData* record = finalizer ? finalizer->findRecord(node) : nullptr)
        return record;
    // Records live only as long as a read: without a file nothing would ever release them.
    if (!create || (!finalizer && !file))
        return nullptr;
    if (!finalizer) {
        finalizer = new (std::nothrow) KyNodeBetaTransformFinalizer;
        if (!finalizer)
            throw QString(QStringLiteral("Out of Memory"));
        QObject::connect(file, &KyInFile::readFinished, finalizer.data(), &KyNodeBetaTransformFinalizer::finalize);
    }
    return finalizer->addRecord(node);
}
