#pragma once

#include "base/kycoreexport.h"
#include "script/kyscriptfactory.h"

// Makes thirteen of the XML node wrappers creatable in scripts, each holding a null node of its
// kind whatever the arguments; KyDomNode and KyDomBasicNode are not creatable.
class KYCORE_EXPORT KSDomFactory : public KyScriptFactory
{
    Q_OBJECT
public:
    explicit KSDomFactory(QJSEngine* interpreter);
    ~KSDomFactory() override;

protected:
    QObject* make(const QString& className, const QJSValueList& arguments) override;
};
