#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "properties/kyerclink.h"

// Makes ERC links for scripts: an optional type, then the source property, then optionally the
// scalar and the addend; any other argument list gets a default link.
class KYCORE_EXPORT KyERCLinkFactory : public KyTClassFactory<KyERCLink>
{
public:
    explicit KyERCLinkFactory(unsigned int legacyId);

    using KyTClassFactory<KyERCLink>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
