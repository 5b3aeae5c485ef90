#pragma once

#include "base/kycoreexport.h"
#include "general/kyscriptcontext.h"

#include <QtCore/QPointer>

Q_MOC_INCLUDE("elements/kyelement.h")

class KyElement;

// What an element's load script runs against: the element being read, reached as element().
class KYCORE_EXPORT KyElemLoadScriptContext : public KyScriptContext
{
    Q_OBJECT
public:
    explicit KyElemLoadScriptContext(KyElement* element);
    ~KyElemLoadScriptContext() override;

public slots:
    // Null once the element is gone.
    KyElement* element() const;

private:
    QPointer<KyElement> m_element;
};
