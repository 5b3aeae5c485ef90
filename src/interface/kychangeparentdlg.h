#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyNode;

// The modal dialog that gives a node a new parent: a tree of every node outside the node's own
// subtree, in the scene's order, and "None" for the scene's top, the present parent selected.
// "Parent in place" keeps the node where it stands in the world and is the hierarchy pane's
// switch of the same name. Accepting re-parents the node as one undo step.
class KYCORE_EXPORT KyChangeParentDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    KyChangeParentDlg(QWidget* parent, KyNode* node);
    ~KyChangeParentDlg() override;

    // The node the dialog re-parents.
    KyNode* getNode() const;

protected slots:
    void apply() override;

private slots:
    void updateSelection();

private:
    void setNode(KyNode* node);

    struct Private;
    std::unique_ptr<Private> d;
};
