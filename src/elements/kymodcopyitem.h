#pragma once

#include <QtCore/QString>

class KyElementClipboard;

// One modifier's values in an object clipboard: the modifier's name and the clipboard its own
// copy made, which the object clipboard owns.
struct KyModCopyItem
{
    QString name;
    KyElementClipboard* clipboard = nullptr;
};
