#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

#include <functional>

class KyHierarchyPane;
class KyNode;

// Base of the options of the scene hierarchy pane: they reach the pane through the pane manager
// and remember it for the whole family, and the toggles among them mirror a switch of the pane.
class KYCORE_EXPORT KyHPAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KyHPAction() override;

    QString getActionGroup() const override;

    // The hierarchy pane; when there is none, a warning that names this action and the step.
    KyHierarchyPane* findPane(const char* step) const;
    // Selects every node of the scene that pick accepts and deselects all others.
    static void selectSceneNodes(const std::function<bool(const KyNode*)>& pick);

protected:
    KyHPAction(const QString& text, const QString& description);

    // During execution: the pane's slot of that name, or the warning.
    void callPane(const char* slot);
    // During initialisation: the on-state from the pane's switch, then its change signal.
    void mirrorPane(bool (KyHierarchyPane::*query)() const, void (KyHierarchyPane::*changed)(bool));
};
