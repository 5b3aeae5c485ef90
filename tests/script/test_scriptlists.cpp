#include "kyscripttest.h"
