#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <memory>

class KyPropertyWgt;
class KyUndoStackHold;

// The undo hold of one gesture of a property editor over all its properties: the hold opens and
// every property begins its edit; at the end every property finishes its edit and the hold is
// accepted as one undo step, or every property restores its value and the hold is dropped. A
// change made outside a gesture takes a local hold of its own. The editors' own guards stay
// theirs.
class KYCORE_EXPORT KyPropertyEditHold
{
public:
    KyPropertyEditHold();
    // A gesture still open is cancelled with its hold.
    ~KyPropertyEditHold();
    KyPropertyEditHold(const KyPropertyEditHold&) = delete;
    KyPropertyEditHold& operator=(const KyPropertyEditHold&) = delete;

    bool isOpen() const;
    // A gesture still open goes first: after the warning when one is given, and with its
    // properties' edits cancelled when cancelOpen is true.
    void open(const KyPropertyWgt* editor, const char* openWarning, bool cancelOpen);
    // Nothing when no gesture is open.
    void finish(const KyPropertyWgt* editor, const QString& caption);
    // Every property cancels its edit, then a hold that is open is dropped.
    void cancel(const KyPropertyWgt* editor);

    // A hold for a change outside a gesture; none while one is open, whose hold takes the change.
    std::unique_ptr<KyUndoStackHold> openLocal() const;
    // Accepts a local hold there is as one undo step and lets it go.
    static void acceptLocal(std::unique_ptr<KyUndoStackHold>& hold, const QString& caption);

private:
    std::unique_ptr<KyUndoStackHold> m_hold;
};
