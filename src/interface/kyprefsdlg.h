#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class QTabWidget;

// The preferences dialog: one tab per options page. Every show reloads the pages from the
// application; Accept and Apply write them back in page order, and Cancel drops what was edited.
class KYCORE_EXPORT KyPrefsDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyPrefsDlg(QWidget* parent = nullptr);
    ~KyPrefsDlg() override;

    QSize sizeHint() const override;
    QTabWidget* getPages() const;

public slots:
    // Every page shows the application's current state again.
    void resetOptions();

protected:
    void showEvent(QShowEvent* event) override;

protected slots:
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
