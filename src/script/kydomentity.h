/*
 * Declares the script wrapper for entity nodes, whose three properties are read from the held node
 * each time and have no setter; tree navigation and the other node operations come from KyDomNode.
 */
#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// An entity of a document type.
class KYCORE_EXPORT KyDomEntity : public KyDomNode
{
    Q_OBJECT
    Q_PROPERTY(QString publicId READ publicId)
    Q_PROPERTY(QString systemId READ systemId)
    Q_PROPERTY(QString notationName READ notationName)

public:
    // Holds a null node.
    KyDomEntity();
    explicit KyDomEntity(const QDomEntity& node);
    ~KyDomEntity() override;

    QString publicId() const;
    QString systemId() const;
    QString notationName() const;

public slots:
    bool isEntity() const override;
};
