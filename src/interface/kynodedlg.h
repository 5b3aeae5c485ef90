#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

class KyNode;

// The modal node chooser: a tree of the scene's nodes, one branch per root node of a class
// ("KySkeleton" for figures; any other name stands for every node) holding all of that root's
// descendants, from which the user picks one. It changes nothing; the caller reads getNode()
// after exec() accepted.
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
