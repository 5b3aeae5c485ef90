#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kytime.h"
#include "base/kyvec3.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class KyInFile;
class KyModifier;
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
    // The end point as the old file stored it, kept when the record is converted.
    KyVec3 endVector;
    KyQuat baseOrientation;
    // Guarded: a damaged file may leave the node deleted before the read ends.
    QPointer<KyNode> node;
    bool converted = false;
    QList<WSKey> keys;
    // The object-offset modifier the conversion folded into the node. It leaves its object when
    // the read ends: the reader still visits it until then.
    QPointer<KyModifier> objectOffset;

    // Looked up, never made, on first need.
    KyBetaTransformData* parentRecord();
    KyBetaTransformData* followRecord();

private:
    KyBetaTransformData* m_parentRecord = nullptr;
    KyBetaTransformData* m_followRecord = nullptr;
    bool m_parentLooked = false;
    bool m_followLooked = false;
    friend struct KyBetaTransformMath;
    // Set while the record's old world transform is worked out: bones that follow each other in
    // a loop come back to a record in progress.
    bool m_busy = false;
};

// The node's record; without one, a new one when create is set, else null. The first record of
// a read makes the read's finalizer, which that file's readFinished() reaches; without a file
// and a read under way no record is made.
KYCORE_EXPORT KyBetaTransformData* kyGetBetaTransformData(KyNode* node, KyInFile* file, bool create);
// Gives the node the origin, orientation and end point of the current model from its record, and
// samples the world-space motion of a child that is no bone; for a file below 0.9.21.6 the
// node's object takes the node's name.
KYCORE_EXPORT void kyBetaTransformPostLoad(KyNode* node, const KyInFile* file);
