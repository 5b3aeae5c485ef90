/*
 * Holds the script's element through a QPointer, so the context neither owns it nor keeps it
 * alive.
 */
#include "elements/kyelemloadscriptcontext.h"

#include "elements/kyelement.h"

KyElemLoadScriptContext::KyElemLoadScriptContext(KyElement* element) : m_element(element) {}

KyElemLoadScriptContext::~KyElemLoadScriptContext() = default;

KyElement* KyElemLoadScriptContext::element() const
{
    return m_element.data();
}
