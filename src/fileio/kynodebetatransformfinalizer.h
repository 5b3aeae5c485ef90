#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class KyBetaTransformData;
class KyNode;

// Holds the old-transform records of one read and applies them when the reader is done with the
// file (its readFinished() reaches finalize()), then goes. The next read makes its own.
class KYCORE_EXPORT KyNodeBetaTransformFinalizer : public QObject
{
    Q_OBJECT
public:
    KyNodeBetaTransformFinalizer();
    ~KyNodeBetaTransformFinalizer() override;

    // The node's record, or null.
    KyBetaTransformData* findRecord(const KyNode* node) const;
    // A new record for a node that has none.
    KyBetaTransformData* addRecord(KyNode* node);
    // After finalize() it takes no records.
    bool isFinished() const;
    // True the first time a read meets bones that follow each other in a loop.
    bool takeLoopWarning();

public slots:
    // Writes each record's world-space keys into its node, in the order the records were made,
    // and releases all records.
    void finalize();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
