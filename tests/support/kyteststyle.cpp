#include "kyteststyle.h"

KyTestStyle::KyTestStyle()
    : KyStyle(nullptr)
{
}
