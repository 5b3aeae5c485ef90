/*
 * Fixes the shared face record at four corners for QVariant use.
 */
#pragma once

#include "base/kytfacerecord.h"

#include <QtCore/QMetaType>

// A four-cornered face.
struct KyQuad : KyTFaceRecord<4>
{
};

static_assert(std::is_trivially_copyable_v<KyQuad>);
Q_DECLARE_METATYPE(KyQuad)
