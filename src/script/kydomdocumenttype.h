/*
 * Declares the script view of a document's type declaration. Its four values are properties
 * without a setter, so scripts can read but not assign them, while isDocumentType() is a slot and
 * is called as a function.
 */
#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// A document's type declaration.
class KYCORE_EXPORT KyDomDocumentType : public KyDomNode
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString publicId READ publicId)
    Q_PROPERTY(QString systemId READ systemId)
    Q_PROPERTY(QString internalSubset READ internalSubset)

public:
    // Holds a null node.
    KyDomDocumentType();
    explicit KyDomDocumentType(const QDomDocumentType& node);
    ~KyDomDocumentType() override;

    QString name() const;
    QString publicId() const;
    QString systemId() const;
    QString internalSubset() const;

public slots:
    bool isDocumentType() const override;
};
