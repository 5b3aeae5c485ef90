/*
 * Declares the script wrapper of an XML comment, which adds its type check to the inherited text
 * operations.
 */
#pragma once

#include "base/kycoreexport.h"
#include "script/kydomcharacterdata.h"

#include <QtXml/QDomDocument>

// A comment.
class KYCORE_EXPORT KyDomComment : public KyDomCharacterData
{
    Q_OBJECT

public:
    // Holds a null node.
    KyDomComment();
    explicit KyDomComment(const QDomComment& node);
    ~KyDomComment() override;

public slots:
    bool isComment() const override;
};
