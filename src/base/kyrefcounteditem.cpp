#include "base/kyrefcounteditem.h"

// Out of line, so that the virtual table lives in the core library.
KyRefCountedItem::~KyRefCountedItem() = default;
