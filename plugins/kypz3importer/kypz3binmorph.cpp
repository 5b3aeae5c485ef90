/*
 * Morph requests go to one file object, made at the first and kept even when unreadable.
 */
#include "kypz3binmorph.h"

#include <new>

bool KyPz3BinMorph::loadDeltas(KyMorph* morph, KyNode* node)
{
    if (!m_file) {
        auto* file = new (std::nothrow) KyPz3BinMorphFile(m_fileName);
        if (!file)
            throw QStringLiteral("Out of Memory");
        m_file = file;
    }
    return m_file->loadMorph(morph, node);
}
