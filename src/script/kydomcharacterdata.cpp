/*
 * Reads and edits the text of a character data node for scripts. Every operation goes through
 * characterData(), which returns a handle sharing the wrapped node, so an edit made on that
 * temporary changes the document itself.
 */
#include "script/kydomcharacterdata.h"

KyDomCharacterData::KyDomCharacterData() : KyDomCharacterData(QDomCharacterData())
{
}

KyDomCharacterData::KyDomCharacterData(const QDomCharacterData& node) : KyDomNode(CharacterDataNode, node)
{
}

// For derived wrappers, which pass their own node type instead of CharacterDataNode.
KyDomCharacterData::KyDomCharacterData(NodeType type, const QDomNode& node) : KyDomNode(type, node)
{
}

KyDomCharacterData::~KyDomCharacterData() = default;

QDomCharacterData KyDomCharacterData::characterData() const
{
    // The toolkit does not count a CDATA section as character data, though it is one.
    const QDomNode node = getDomNode();
    // Without this branch a CDATA section would turn into a null handle: reads would come back
    // empty and edits would be lost.
    if (node.isCDATASection())
        return node.toCDATASection();
    return node.toCharacterData();
}

QString KyDomCharacterData::data() const
{
    return characterData().data();
}

void KyDomCharacterData::setData(const QString& data)
{
    characterData().setData(data);
}

int KyDomCharacterData::length() const
{
    return characterData().length();
}

QString KyDomCharacterData::substringData(int offset, int count) const
{
    return characterData().substringData(offset, count);
}

void KyDomCharacterData::appendData(const QString& arg)
{
    characterData().appendData(arg);
}

void KyDomCharacterData::insertData(int offset, const QString& arg)
{
    characterData().insertData(offset, arg);
}

void KyDomCharacterData::deleteData(int offset, int count)
{
    characterData().deleteData(offset, count);
}

void KyDomCharacterData::replaceData(int offset, int count, const QString& arg)
{
    characterData().replaceData(offset, count, arg);
}

bool KyDomCharacterData::isCharacterData() const
{
    return true;
}
