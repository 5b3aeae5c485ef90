// Precompiled header of the plug-ins: the core's toolkit headers and the core's headers that most
// plug-in sources include, parsed once for all of them.
#pragma once
#include "kypch.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "properties/kyfloatproperty.h"
