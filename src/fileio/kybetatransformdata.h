#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kytime.h"
#include "base/kyvec3.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class KyInFile;
class KyNode;

// What a node of the old transform model brought from its file: a base translation, orientation
// and scale of its own, below the values of its transform properties. The records of one read
// live until the reader's readFinished(); then the world-space keys sampled for a node are
// written back into its transform properties, and every record goes.
class KYCORE_EXPORT KyBetaTransformData
{
public:
    // The node's world-space transform at one time.
    struct WSKey
    {
        KyTime time = 0;
        KyVec3 pos;
        KyMatrix3 scale;
        KyQuat rot;
    };

    explicit KyBetaTransformData(KyNode* node);

    KyVec3 baseTranslation = KyVec3(0.0f, 0.0f, 0.0f);
    KyVec3 baseScale = KyVec3(1.0f, 1.0f, 1.0f);
    KyQuat baseOrientation;
    // Guarded: a damaged file may leave the node deleted before the read ends.
    QPointer<KyNode> node;
    QList<WSKey> keys;
};

// The node's record; without one, a new one when create is set, else null. The first record of
// a read makes the read's finalizer, which that file's readFinished() reaches; without a file
// and a read under way no record is made.
KYCORE_EXPORT KyBetaTransformData* kyGetBetaTransformData(KyNode* node, KyInFile* file, bool create);
