#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// A reference to an entity.
class KYCORE_EXPORT KyDomEntityReference : public KyDomNode
{
    Q_OBJECT

public:
    // Holds a null node.
    KyDomEntityReference();
    explicit KyDomEntityReference(const QDomEntityReference& node);
    ~KyDomEntityReference() override;

public slots:
    bool isEntityReference() const override;
};
