/*
 * Keeps the pane's picture in step with the selected figure. The constructor loads the template
 * sets, picks the default template and stiffness file, and only then builds the editor, which is
 * given that template. Later figureChanged(), jumpToTemplate() and backToInitialTemplate() move
 * the current file and label together and announce the file through changeTemplates(). The
 * manipulation flag lives in the editor; the menu action mirrors it and saveState() writes it out
 * as script.
 */
#include "posivex.h"

#include "cboneselector.h"
#include "cposeeditor.h"
#include "bonedynamicsset.h"
#include "ctemplatesetlist.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Looked up afresh at each call and null while the window, its action manager or the action is
// missing, so callers test the result.
KyAction* kyDrawStyleAction()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    return actions ? actions->findAction(QStringLiteral("PosivexDrawStyle")) : nullptr;
}

} // namespace

struct Posivex::Private
{
    bool refreshBlocked = false;
    CTemplateSetList sets;
    CPoseEditor* editor = nullptr;
    QTabWidget* tabs = nullptr;
    // Turns null by itself when the figure is deleted.
    QPointer<KySkeleton> figure;
    QString stem;
    QString currentFile;
    QString currentLabel;
    QString stiffnessFile;
    QString initialFile;
    QString initialLabel;
};

Posivex::Posivex()
    : KyPane(tr("Posivex"))
    , d(std::make_unique<Private>())
{
    if (kyApp)
        connect(kyApp, &KyApp::saveStateScript, this, &Posivex::saveState);
    // If the sets do not load, the files and labels stay empty and the editor is still made.
    if (d->sets.load()) {
        d->initialFile = d->sets.getFileOf(d->sets.getDefaultSet(), d->sets.getDefaultLabel());
        if (!d->initialFile.isEmpty())
            d->initialLabel = d->sets.getLabelInSet(d->sets.getDefaultSet(), d->initialFile);
        d->stiffnessFile = d->sets.getDefaultStiffnessFile();
        BoneDynamicsSet::reload(d->stiffnessFile, true);
    }
    createEditor();
    setMinimumSize(200, 300);
}

Posivex::~Posivex() = default;

void Posivex::createEditor()
{
    // This is a public slot and may be called again; the pane must not get a second layout and
    // editor.
    if (d->editor)
        return;
    auto* layout = new QVBoxLayout(this);
    d->tabs = new QTabWidget(this);
    layout->addWidget(d->tabs);
    d->editor = new CPoseEditor(this, d->initialFile, d->tabs);
    d->tabs->addTab(d->editor, d->initialLabel);
    d->currentFile = d->initialFile;
    d->currentLabel = d->initialLabel;
    if (KyAction* action = kyDrawStyleAction())
        action->setChecked(d->editor->getUseManipulationDrawStyle());
}

void Posivex::buildOptionsMenu(KyActionMenu* menu) const
{
    if (KyAction* action = kyDrawStyleAction()) {
        action->setChecked(d->editor && d->editor->getUseManipulationDrawStyle());
        menu->insertAction(QStringLiteral("PosivexDrawStyle"));
    }
}

int Posivex::getOptionsMenuVersion() const
{
    return 1;
}

void Posivex::refresh()
{
}

// The script finds the pane by name and calls setUseMDS() on it, so the name and boolean argument
// of that slot are part of what is saved.
void Posivex::saveState(KyScript* script)
{
    if (!script)
        return;
    const bool useMDS = d->editor && d->editor->getUseManipulationDrawStyle();
    script->addLine(QStringLiteral("\n/*********************************************************************/"), 0);
    script->addLine(QStringLiteral("// Corvalle(Posivex) Pane Tool State:\n"), 0);
    // The pane manager finds panes; the viewport manager has no such call.
    script->addLine(QStringLiteral("var o_posivexPane = MainWindow.getPaneMgr().findPane( \"Posivex\" );"), 0);
    script->addLine(QStringLiteral("if( o_posivexPane != undefined ) {"), 0);
    script->addLine(QStringLiteral("\to_posivexPane.setUseMDS( %1 );").arg(useMDS ? QStringLiteral("true") : QStringLiteral("false")), 0);
    script->addLine(QStringLiteral("}\n"), 0);
}

void Posivex::setUseMDS(bool onOff)
{
    if (d->editor)
        d->editor->setUseManipulationDrawStyle(onOff);
    if (KyAction* action = kyDrawStyleAction())
        action->setChecked(onOff);
}

// Blocks are not counted: one unblockRefresh() ends any number of them.
void Posivex::blockRefresh()
{
    d->refreshBlocked = true;
}

void Posivex::unblockRefresh()
{
    d->refreshBlocked = false;
}

void Posivex::retitle()
{
    if (d->tabs && d->editor)
        d->tabs->setTabText(d->tabs->indexOf(d->editor), d->currentLabel);
}

void Posivex::figureChanged(KySkeleton* figure, KyNode* node)
{
    // The same figure again changes nothing, and its node is not passed to the selector either.
    if (figure == d->figure)
        return;
    d->figure = figure;
    if (!figure) {
        d->stem.clear();
        return;
    }
    const QString name = figure->getName();
    // Only the last underscore cuts: "Figure_2_1" gives "Figure_2", and a name without one is kept
    // whole.
    const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
    d->stem = cut < 0 ? name : name.left(cut);
    // The label in use is tried first, so the tab keeps its label across figures where it can; the
    // default label is the fallback. If neither has a file, the old template, label and stiffness
    // stay.
    QString file = d->sets.getFileForFigure(d->stem, d->currentLabel);
    if (file.isEmpty())
        file = d->sets.getFileForFigure(d->stem, d->sets.getDefaultLabel());
    if (!file.isEmpty() && file != d->currentFile) {
        d->currentFile = file;
        // Directly connected slots already read the new file from the pane here, but still the old
        // label.
        emit changeTemplates(file);
        d->currentLabel = d->sets.getLabelForFigure(d->stem, file);
        retitle();
        // Stiffness is looked up only when the template file changes, and reloaded only when its
        // own file differs.
        const QString stiffness = d->sets.getStiffnessFileForFigure(d->stem);
        if (stiffness != d->stiffnessFile) {
            d->stiffnessFile = stiffness;
            BoneDynamicsSet::reload(stiffness, true);
        }
    }
    if (node && d->editor)
        d->editor->getSelector()->selectNode(node);
}

void Posivex::jumpToTemplate(const QString& label)
{
    const QString file = d->sets.getFileForFigure(d->stem, label);
    if (file.isEmpty())
        return;
    // Unlike figureChanged(), this announces the file even if it is already the current one, and
    // leaves the stiffness alone.
    d->currentFile = file;
    emit changeTemplates(file);
    d->currentLabel = label;
    retitle();
}

// Needs no figure, since the file and label were kept from construction.
void Posivex::backToInitialTemplate()
{
    d->currentFile = d->initialFile;
    d->currentLabel = d->initialLabel;
    emit changeTemplates(d->currentFile);
    retitle();
}

CPoseEditor* Posivex::getEditor() const
{
    return d->editor;
}

const CTemplateSetList& Posivex::getTemplateSets() const
{
    return d->sets;
}

KySkeleton* Posivex::getCurrentFigure() const
{
    return d->figure;
}

QString Posivex::getFigureNameStem() const
{
    return d->stem;
}

QString Posivex::getCurrentTemplateFile() const
{
    return d->currentFile;
}

QString Posivex::getCurrentTabLabel() const
{
    return d->currentLabel;
}

QString Posivex::getCurrentStiffnessFile() const
{
    return d->stiffnessFile;
}

QString Posivex::getInitialTemplateFile() const
{
    return d->initialFile;
}

QString Posivex::getInitialTabLabel() const
{
    return d->initialLabel;
}

bool Posivex::isRefreshBlocked() const
{
    return d->refreshBlocked;
}
