#pragma once

#include "interface/kybasicdialog.h"

#include <memory>

// "Create New Primitive": a type chooser above the pane of the chosen type. Accepting creates one
// primitive of that type and remembers the type as "PrimitiveType".
class KyPrimitiveDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyPrimitiveDlg(QWidget* parent);
    ~KyPrimitiveDlg() override;

protected slots:
    void apply() override;

private slots:
    void updateType(int type);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
