#include "kyobjexport.h"
