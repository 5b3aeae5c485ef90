#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyLVCustomActionItem;

// Edits the custom action of one row of the customize dialog's action list: its menu text, its
// description and its command, either a script file or script text. Accepting writes the fields
// back into the row; the action manager takes them only when the list applies.
class KYCORE_EXPORT KyCustomActionDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    // The row stays the caller's.
    KyCustomActionDlg(QWidget* parent, KyLVCustomActionItem* item);
    ~KyCustomActionDlg() override;

protected slots:
    // Writes the fields into the row, as they are: no field is checked.
    void apply() override;

private slots:
    // Exactly one of the two groups is checked: unchecking the checked one checks it again, and
    // checking one unchecks the other.
    void fileToggled(bool onOff);
    void scriptToggled(bool onOff);
    // A script file chosen in the scripts folder goes into the file field.
    void browse();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
