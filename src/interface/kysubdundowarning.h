#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

class QCheckBox;

// Asks before a conversion to subdivision, which cannot be undone. Accepting with the box ticked
// turns the question off for good ("ShowSubDUndoWarning").
class KYCORE_EXPORT KySubDUndoWarning : public QDialog
{
    Q_OBJECT
public:
    explicit KySubDUndoWarning(QWidget* parent = nullptr);
    ~KySubDUndoWarning() override;

public slots:
    void accept() override;

private:
    QCheckBox* m_doNotShow = nullptr;
};
