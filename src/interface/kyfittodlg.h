#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KySkeleton;

// The modal dialog that fits a figure onto another: a menu of the scene's other figures and
// "None", which starts at the figure followed now. Accepting makes the figure follow the chosen
// one (or none), as one undo step.
class KYCORE_EXPORT KyFitToDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    KyFitToDlg(QWidget* parent, KySkeleton* figure);
    ~KyFitToDlg() override;

    // The figure the dialog fits.
    KySkeleton* getFigure() const;

protected slots:
    void apply() override;

private:
    void setSkeleton(KySkeleton* figure);

    struct Private;
    std::unique_ptr<Private> d;
};
