#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// A hold on the global undo stack for one scope: leaving the scope without accept(), by a return
// or an exception, reverts what was recorded under it.
class KYCORE_EXPORT KyUndoStackHold
{
public:
    KyUndoStackHold();
    ~KyUndoStackHold();
    KyUndoStackHold(const KyUndoStackHold&) = delete;
    KyUndoStackHold& operator=(const KyUndoStackHold&) = delete;

    void accept(const QString& caption);
    void cancel();

private:
    bool m_active;
};
