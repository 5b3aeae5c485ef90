/*
 * Lets scripts read a processing instruction's target and data and change the data; with a null
 * node both read as empty strings.
 */
#include "script/kydomprocessinginstruction.h"

KyDomProcessingInstruction::KyDomProcessingInstruction() : KyDomProcessingInstruction(QDomProcessingInstruction())
{
}

KyDomProcessingInstruction::KyDomProcessingInstruction(const QDomProcessingInstruction& node)
    : KyDomNode(ProcessingInstructionNode, node)
{
}

KyDomProcessingInstruction::~KyDomProcessingInstruction() = default;

QString KyDomProcessingInstruction::target() const
{
    return getDomNode().toProcessingInstruction().target();
}

QString KyDomProcessingInstruction::data() const
{
    return getDomNode().toProcessingInstruction().data();
}

void KyDomProcessingInstruction::setData(const QString& data)
{
    // The converted handle is temporary but shares the node, so the new data lands in the
    // document.
    getDomNode().toProcessingInstruction().setData(data);
}

bool KyDomProcessingInstruction::isProcessingInstruction() const
{
    return true;
}
