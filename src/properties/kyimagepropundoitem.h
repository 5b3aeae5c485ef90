#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyImageProperty;
class KyTexture;

// The texture of an image property as it was when the item was made, held by one reference;
// undo exchanges it with the current one.
class KYCORE_EXPORT KyImagePropUndoItem : public KyUndoItem
{
public:
    explicit KyImagePropUndoItem(KyImageProperty* prop);
    ~KyImagePropUndoItem() override;

    void undo() override;
    int size() const override;

    KyTexture* getTexture() const;
    const KyImageProperty* getProperty() const;
    // Whether the property holds another texture than the one saved.
    bool differsFromProperty() const;

private:
    // Not owned; a property deleted meanwhile leaves nothing to restore.
    QPointer<KyImageProperty> m_prop;
    KyTSharedPointer<KyTexture> m_texture;
};
