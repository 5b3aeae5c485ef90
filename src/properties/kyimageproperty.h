#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"
#include "properties/kyproperty.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("render/kytexture.h")

class KyTexture;

// A property whose value is a texture, such as an image map the user chose. Not animated and not
// numeric: no keys, limits or links. It holds one reference to its texture, and files keep the
// texture's image by a name relative to the content folders, so that it is found again wherever
// those folders are mapped.
class KYCORE_EXPORT KyImageProperty : public KyProperty
{
    Q_OBJECT
    friend class KyImagePropUndoItem;

public:
    Q_INVOKABLE KyImageProperty();
    KyImageProperty(const QString& name, bool isUserProperty);
    ~KyImageProperty() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

public slots:
    void beginEdit() override;
    void finishEdit() override;
    void cancelEdit() override;
    void copyFrom(KyProperty* src) override;
    bool isNumeric() const override;
    QString getWidgetClass() const override;
    KyPropertyClipboard* copyToClipboard() const override;

    // False for a locked property; true otherwise, also when the texture is the current one.
    virtual bool setValue(const KyTexture* texture);
    virtual KyTexture* getValue() const;

private:
    // Exchanges the texture with the given one, references moving along.
    void exchangeTexture(KyTSharedPointer<KyTexture>& texture);

    struct Private;
    std::unique_ptr<Private> d;
};
