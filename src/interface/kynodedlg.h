#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class KyNode;

// The modal node chooser: lists the scene's nodes of one class ("KySkeleton" lists the nodes of
// figures; any other name lists every node) and lets the user pick one. It changes nothing; the caller reads
// getNode() after exec() accepted.
class KYCORE_EXPORT KyNodeDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    // node is selected at first; without a row of its own, the first row is.
    KyNodeDlg(QWidget* parent, KyNode* node, const char* className, bool expandAll);
    ~KyNodeDlg() override;

    // The node of the selected row, or null when no row is selected.
    KyNode* getNode() const;

private:
    struct Private;
    Private* d;
};
