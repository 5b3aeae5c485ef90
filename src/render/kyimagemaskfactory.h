#pragma once

#include "base/kyclassfactory.h"
#include "base/kycoreexport.h"

// Makes image masks: the file reader an empty one, a script one from a file name given as text.
// A failed allocation gives no object rather than the thrown message.
class KYCORE_EXPORT KyImageMaskFactory : public KyClassFactory
{
public:
    explicit KyImageMaskFactory(const KyGUID& classId);

    QObject* createInstance() const override;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
