/*
 * Offers a translated label but answers with a fixed, untranslated word, since code reads the
 * answer.
 */
#include "render/kytextureclear.h"

KyTextureClear::KyTextureClear() = default;

KyTextureClear::~KyTextureClear() = default;

QString KyTextureClear::getDescription() const
{
    return tr("None");
}

QString KyTextureClear::getTexturePath(KyTexture*)
{
    return QStringLiteral("None");
}
