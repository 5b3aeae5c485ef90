/*
 * Swaps the bytes whatever the host's own order, so a second call restores the value.
 */
#include "base/kyendian.h"

void switchEndian(quint16* value)
{
    *value = __builtin_bswap16(*value);
}

void switchEndian(quint32* value)
{
    *value = __builtin_bswap32(*value);
}

void switchEndian(quint64* value)
{
    *value = __builtin_bswap64(*value);
}
