#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyOptionsFrame;

// The modal dialog round an importer's or exporter's options page; it remembers its size per
// page class.
class KYCORE_EXPORT KyFileIODlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyFileIODlg(KyOptionsFrame* frame);
    ~KyFileIODlg() override;

    KyOptionsFrame* getFrame() const;

public slots:
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
