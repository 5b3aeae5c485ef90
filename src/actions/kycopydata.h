#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class KyElement;
class KyElementClipboard;

// The settings clipboard of the whole application (kyCopyData): the clipboard that the last copied
// element made of itself, so that its class fits what was copied and pasting follows its rule.
class KYCORE_EXPORT KyCopyData : public QObject
{
    Q_OBJECT
public:
    KyCopyData();
    ~KyCopyData() override;

    // Nothing for no element; otherwise the element's clipboard replaces the one held.
    void copyFrom(const KyElement* element);
    // Nothing while no clipboard is held.
    void pasteTo(KyElement* element);
    bool hasClipboard() const;

signals:
    void dataChanged();

private:
    std::unique_ptr<KyElementClipboard> m_clipboard;
};

KYCORE_EXPORT extern KyCopyData kyCopyData;
