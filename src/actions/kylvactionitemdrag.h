#pragma once

#include "base/kycoreexport.h"
#include "base/kypayloaddrag.h"

class QMimeData;

// The drag of an action from the action list into a menu, toolbar or activity bar, under
// "KavStudio/encodedAction-className": the digit 0 for a registered action or 1 for a custom
// action, the class name or the custom action's name, and a zero byte.
class KYCORE_EXPORT KyLVActionItemDrag : public KyPayloadDrag
{
    Q_OBJECT
public:
    // A null name warns, and the drag is made all the same.
    KyLVActionItemDrag(const QString& name, QWidget* dragSource, bool isCustom);
    ~KyLVActionItemDrag() override;

    static QString mimeType();
    static QByteArray encodeAction(const QString& name, bool isCustom);
    // The digit and the name, read up to the zero byte that must end the payload; a null string,
    // with a warning, for a source without the type or a payload that does not end so.
    static QString decodeMenuItemPtr(const QMimeData* source);
};
