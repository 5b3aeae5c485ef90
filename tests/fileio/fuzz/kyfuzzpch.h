// Precompiled header of the fuzz targets: the toolkit headers and the core's most used headers,
// parsed once for the project instead of once in every instrumented batch.
#pragma once
#include <kypch.h>

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
