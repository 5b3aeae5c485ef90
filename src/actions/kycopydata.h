#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class KyElement;

// The settings clipboard of the whole application (kyCopyData): the clipboard that the last copied
// element made of itself, so that its class fits what was copied and pasting follows its rule.
// It is a static of the library, outliving the application; what it holds of the model is let go
// when the application closes, while the scene and the undo stack still exist.
class KYCORE_EXPORT KyCopyData : public QObject
{
    Q_OBJECT
public:
    KyCopyData();
    ~KyCopyData() override;

    // Nothing for no element; otherwise the element's clipboard replaces the one held.
    void copyFrom(const KyElement* element);
    // The clipboard's result; 0 and nothing done while no clipboard is held.
    unsigned int pasteTo(KyElement* element);
    bool hasClipboard() const;
    // Lets go of the clipboard held; paste has nothing to give until the next copy.
    void clear();

signals:
    void dataChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

KYCORE_EXPORT extern KyCopyData kyCopyData;
