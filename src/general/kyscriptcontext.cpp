#include "general/kyscriptcontext.h"

KyScriptContext::KyScriptContext(QObject* parent) : QObject(parent) {}

KyScriptContext::~KyScriptContext() = default;
