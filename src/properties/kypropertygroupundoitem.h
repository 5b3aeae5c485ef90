#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class KyProperty;

// A property's move to another group: the item keeps the path of the group it left and swaps it
// with the property's current path.
class KYCORE_EXPORT KyPropertyGroupUndoItem : public KyUndoItem
{
public:
    KyPropertyGroupUndoItem(KyProperty* prop, const QString& path);
    ~KyPropertyGroupUndoItem() override;

    void undo() override;
    int size() const override;

private:
    // Not owned; a property deleted meanwhile leaves nothing to move.
    QPointer<KyProperty> m_prop;
    QString m_path;
};
