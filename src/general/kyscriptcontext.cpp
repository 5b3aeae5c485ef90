#include "general/kyscriptcontext.h"

#include "base/kybase.h"
#include "base/kyerrorcodes.h"

KyScriptContext::KyScriptContext(QObject* parent) : QObject(parent) {}

KyScriptContext::~KyScriptContext() = default;

void KyScriptContext::makePersistent(QObject* object)
{
    KyBase::makePersistent(object);
}

QString KyScriptContext::getErrorMessage(int code) const
{
    return ::getErrorMessage(static_cast<unsigned int>(code));
}
