/*
 * Hands the optional parent to QObject, which deletes the picker with it.
 */
#include "render/kytexturepicker.h"

KyTexturePicker::KyTexturePicker(QObject* parent)
    : QObject(parent)
{
}

KyTexturePicker::~KyTexturePicker() = default;
