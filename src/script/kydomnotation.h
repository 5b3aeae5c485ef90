#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// A notation of a document type.
class KYCORE_EXPORT KyDomNotation : public KyDomNode
{
    Q_OBJECT
    Q_PROPERTY(QString publicId READ publicId)
    Q_PROPERTY(QString systemId READ systemId)

public:
    // Holds a null node.
    KyDomNotation();
    explicit KyDomNotation(const QDomNotation& node);
    ~KyDomNotation() override;

    QString publicId() const;
    QString systemId() const;

public slots:
    bool isNotation() const override;
};
