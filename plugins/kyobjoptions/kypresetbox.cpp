/*
 * Fills a combo box with translated preset names whose order carries the meaning, since no item
 * data is stored with them.
 */
#include "kypresetbox.h"

KyPresetBox::KyPresetBox(Purpose purpose, QWidget* parent, const char* name)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    addItem(tr("Custom (1 unit = 1cm)"));
    addItem(tr("Blender (1 unit = ?)"));
    addItem(tr("Cirrane (1 unit = 8ft)"));
    addItem(tr("Cinema 4D (1 unit = 1m)"));
    addItem(tr("Movrane (1 unit = 1in)"));
    addItem(tr("Facetta (1 unit = 1cm)"));
    addItem(tr("Lightwave (1 unit = 1m)"));
    addItem(tr("MAX (1 unit = 1m)"));
    addItem(tr("Maya (1 unit = 1cm)"));
    addItem(tr("Mirai (1 unit = 1m)"));
    addItem(tr("Modo (1 unit = 1m)"));
    // Leaving this entry out moves the later ones up by one: Poser has index 11 for Import and 12
    // for Export, where it equals the enum value.
    if (purpose == Export)
        addItem(tr("Shapequill (1 unit = 1cm)"));
    addItem(tr("Poser (1 unit = 8ft)"));
    addItem(tr("Silo (1 unit = 10cm)"));
    addItem(tr("XSI (1 unit = ?)"));
}

KyPresetBox::~KyPresetBox() = default;
