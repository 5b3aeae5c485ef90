#pragma once

#include <QtCore/QString>

class KyPropertyClipboard;

// One property of a copied element: its name, by which a paste finds its match, and the clipboard
// that the property made of its values.
struct KyPropertyCopyItem
{
    QString name;
    KyPropertyClipboard* clipboard = nullptr;
};
