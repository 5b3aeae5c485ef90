#include "script/kydomdocumenttype.h"

KyDomDocumentType::KyDomDocumentType() : KyDomDocumentType(QDomDocumentType())
{
}

KyDomDocumentType::KyDomDocumentType(const QDomDocumentType& node) : KyDomNode(DocumentTypeNode, node)
{
}

KyDomDocumentType::~KyDomDocumentType() = default;

QString KyDomDocumentType::name() const
{
    return getDomNode().toDocumentType().name();
}

QString KyDomDocumentType::publicId() const
{
    return getDomNode().toDocumentType().publicId();
}

QString KyDomDocumentType::systemId() const
{
    return getDomNode().toDocumentType().systemId();
}

QString KyDomDocumentType::internalSubset() const
{
    return getDomNode().toDocumentType().internalSubset();
}

bool KyDomDocumentType::isDocumentType() const
{
    return true;
}
