#pragma once

#include "base/kycoreexport.h"
#include "script/kydomcharacterdata.h"

#include <QtXml/QDomDocument>

// A text node.
class KYCORE_EXPORT KyDomText : public KyDomCharacterData
{
    Q_OBJECT

public:
    // Holds a null node.
    KyDomText();
    explicit KyDomText(const QDomText& node);
    ~KyDomText() override;

public slots:
    // The new text node that holds the text after offset.
    QJSValue splitText(int offset);
    bool isText() const override;

protected:
    KyDomText(NodeType type, const QDomNode& node);
};
