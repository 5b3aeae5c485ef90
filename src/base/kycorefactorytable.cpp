// The core's built-in class factories, one static object each, defined in the order of their
// positions in the factory list. Static objects of one source are constructed in the order they are
// defined, so this file, not the order in which the linker lays out the sources, decides the list:
// lookups answer with the first match, and the managers and the scripts receive the classes in
// this order. An entry with an identifier text parses it just before its factory is made.
#include "base/kytclassfactory.h"
#include "general/kyscript.h"

namespace {

// 56
const KyTClassFactory<KyScript> kyCoreFactoryScript(128);

} // namespace
