/*
 * Toggles the pose editor's manipulation flag and shows it as a check mark. The editor owns the
 * value, and the mark is read back from it.
 */
#include "posivexdrawstyle.h"

#include "cposeeditor.h"

PosivexDrawStyle::PosivexDrawStyle()
    : KyAction(tr("Use Manipulation Draw Style"), tr("Enable or disable the use of the 'Manipulation Draw Style' in Posivex"))
{
    setCheckable(true);
    setEnabled(true);
    // Without an editor the mark starts off; init() reads the flag again.
    setChecked(CPoseEditor::instance() && CPoseEditor::instance()->getUseManipulationDrawStyle());
}

PosivexDrawStyle::~PosivexDrawStyle() = default;

QString PosivexDrawStyle::getActionGroup() const
{
    return tr("Posivex");
}

void PosivexDrawStyle::init()
{
    if (CPoseEditor* editor = CPoseEditor::instance())
        setChecked(editor->getUseManipulationDrawStyle());
    KyAction::init();
}

void PosivexDrawStyle::executeAction()
{
    if (CPoseEditor* editor = CPoseEditor::instance()) {
        editor->setUseManipulationDrawStyle(!editor->getUseManipulationDrawStyle());
        // The trigger has flipped the mark already; the editor's flag is what it shows.
        setChecked(editor->getUseManipulationDrawStyle());
    }
}
