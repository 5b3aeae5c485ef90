/*
 * Wraps a CDATA section, handing its own node type to KyDomText and answering the matching type
 * check.
 */
#include "script/kydomcdatasection.h"

KyDomCDATASection::KyDomCDATASection() : KyDomCDATASection(QDomCDATASection())
{
}

KyDomCDATASection::KyDomCDATASection(const QDomCDATASection& node) : KyDomText(CDATASectionNode, node)
{
}

KyDomCDATASection::~KyDomCDATASection() = default;

bool KyDomCDATASection::isCDATASection() const
{
    return true;
}
