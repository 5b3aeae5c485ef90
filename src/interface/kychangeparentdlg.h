#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyNode;

// The modal dialog that gives a node a new parent: it lists "None" (the scene's top) and every
// node of the scene the node may hang from (not itself nor one below it), the present parent
// selected. Accepting re-parents the node in place, as one undo step.
class KYCORE_EXPORT KyChangeParentDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    KyChangeParentDlg(QWidget* parent, KyNode* node);
    ~KyChangeParentDlg() override;

    // The node the dialog re-parents.
    KyNode* getNode() const;
    // The parent of the selected row; null for "None" or no row.
    KyNode* getParentChoice() const;
    void setParentChoice(KyNode* parent);

protected slots:
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
