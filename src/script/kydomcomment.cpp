/*
 * Wraps a comment node; reading and editing its text is left to KyDomCharacterData.
 */
#include "script/kydomcomment.h"

KyDomComment::KyDomComment() : KyDomComment(QDomComment())
{
}

KyDomComment::KyDomComment(const QDomComment& node) : KyDomCharacterData(CommentNode, node)
{
}

KyDomComment::~KyDomComment() = default;

bool KyDomComment::isComment() const
{
    return true;
}
