#pragma once

#include "base/kycoreexport.h"
#include "script/kydomtext.h"

#include <QtXml/QDomDocument>

// A CDATA section: text that is not parsed.
class KYCORE_EXPORT KyDomCDATASection : public KyDomText
{
    Q_OBJECT

public:
    // Holds a null node.
    KyDomCDATASection();
    explicit KyDomCDATASection(const QDomCDATASection& node);
    ~KyDomCDATASection() override;

public slots:
    bool isCDATASection() const override;
};
