/*
 * Keeps modifiers in a linked list and writes only the chain's own fields; the file writer fetches
 * the list through getModifiers() and writes the nested blocks after them.
 */
#include "u3dmodifierchain.h"

#include "u3dbitstream.h"

U3DModifierChain::U3DModifierChain(const U3DString& name, ChainType chainType)
    : U3DBlock(kyType)
    , m_name(name)
    , m_chainType(chainType)
{
}

U3DModifierChain::~U3DModifierChain()
{
    for (U3DBlock* block = m_first; block;) {
        U3DBlock* next = block->getNext();
        delete block;
        block = next;
    }
}

unsigned int U3DModifierChain::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    stream.writeU32(m_chainType);
    stream.writeU32(0);
    // Zero bytes align the count to 4: after 13 bytes, three are added.
    while (stream.bytesWritten() % 4 != 0)
        stream.writeU8(0);
    stream.writeU32(quint32(m_count));
    return 0;
}

U3DBlock* U3DModifierChain::getModifiers() const
{
    return m_first;
}

// Modifiers are written in the order added; one must not already be in another list.
void U3DModifierChain::addModifier(U3DBlock* modifier)
{
    if (m_last)
        m_last->setNext(modifier);
    else
        m_first = modifier;
    m_last = modifier;
    ++m_count;
}
