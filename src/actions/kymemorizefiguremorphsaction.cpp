/*
 * Runs the shared memorize step over the selected figures, narrowed to their morph properties by
 * the scope. The scope and the texts are what set it apart from memorizing the whole figure.
 */
#include "actions/kymemorizefiguremorphsaction.h"

KyMemorizeFigureMorphsAction::KyMemorizeFigureMorphsAction()
    : KyMemorizeAction(tr("Memorize Figure Morphs"), tr("Memorize the Selected Figure's Morphs"))
{
    updateAccelTips();
}

KyMemorizeFigureMorphsAction::~KyMemorizeFigureMorphsAction() = default;

QString KyMemorizeFigureMorphsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyMemorizeFigureMorphsAction::executeAction()
{
    run(QStringLiteral("Memorize Figure Morphs"), SelectedFigures, MorphProperties);
}
