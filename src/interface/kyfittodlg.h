#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KySkeleton;

// The modal dialog that fits a figure to another: it lists "None" and every other figure of the
// scene, the one the figure follows now selected. Accepting makes the figure follow the chosen
// one (or none), as one undo step.
class KYCORE_EXPORT KyFitToDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    KyFitToDlg(QWidget* parent, KySkeleton* figure);
    ~KyFitToDlg() override;

    // The figure the dialog fits.
    KySkeleton* getFigure() const;
    // The figure of the selected row; null for "None" or no row.
    KySkeleton* getTargetChoice() const;
    void setTargetChoice(KySkeleton* target);

protected slots:
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
