#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

class QCheckBox;

// Asks before a render overwrites an existing file; accepting with the box ticked turns the
// question off ("ShowROWWarning").
class KYCORE_EXPORT KyRenderOverwriteWarning : public QDialog
{
    Q_OBJECT
public:
    KyRenderOverwriteWarning(QWidget* parent, const QString& filename);
    ~KyRenderOverwriteWarning() override;

public slots:
    void accept() override;

private:
    QCheckBox* m_dontShow = nullptr;
};
