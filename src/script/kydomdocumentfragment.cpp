/*
 * Wraps a document fragment, null by default or taken from a given handle, and answers the
 * matching type check.
 */
#include "script/kydomdocumentfragment.h"

KyDomDocumentFragment::KyDomDocumentFragment() : KyDomDocumentFragment(QDomDocumentFragment())
{
}

KyDomDocumentFragment::KyDomDocumentFragment(const QDomDocumentFragment& node) : KyDomNode(DocumentFragmentNode, node)
{
}

KyDomDocumentFragment::~KyDomDocumentFragment() = default;

bool KyDomDocumentFragment::isDocumentFragment() const
{
    return true;
}
