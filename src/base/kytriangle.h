/*
 * Makes the three-edge face record a type that QVariant can hold.
 */
#pragma once

#include "base/kytfacerecord.h"

#include <QtCore/QMetaType>

// A three-cornered face.
struct KyTriangle : KyTFaceRecord<3>
{
};

// KyTSimpleArray refuses element types that fail this.
static_assert(std::is_trivially_copyable_v<KyTriangle>);
Q_DECLARE_METATYPE(KyTriangle)
