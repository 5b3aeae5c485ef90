#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyActionsFrame;

// The dialog in which the user customises the interface. It holds no customisation data of its
// own: each page shows one part of the live interface and writes it back when the dialog is
// accepted. What acts on the live interface at once while the dialog is open (Import, Restore
// Defaults, and what the pages do at once) is undone on Cancel from two snapshot files taken when
// the dialog opened.
class KYCORE_EXPORT KyCustomizeDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyCustomizeDlg(QWidget* parent);
    ~KyCustomizeDlg() override;

    // The rows of the action list look the group "Custom" up through it.
    KyActionsFrame* getActionsFrame() const;

protected slots:
    void accept() override;
    void reject() override;

private slots:
    void showOptionsMenu();
    void doImport();
    void doExport();
    void doRestoreDefaults();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
