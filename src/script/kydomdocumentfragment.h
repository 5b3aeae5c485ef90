#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// A fragment of a document, for moving several nodes at once.
class KYCORE_EXPORT KyDomDocumentFragment : public KyDomNode
{
    Q_OBJECT

public:
    // Holds a null node.
    KyDomDocumentFragment();
    explicit KyDomDocumentFragment(const QDomDocumentFragment& node);
    ~KyDomDocumentFragment() override;

public slots:
    bool isDocumentFragment() const override;
};
