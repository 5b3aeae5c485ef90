#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsharedpointer.h"
#include "elements/kyelement.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <memory>

Q_MOC_INCLUDE("shapes/kyshape.h")

class KyRenderSettings;
class KyShape;
class KyTexture;

// The surface of a material group: its colours and maps, for the viewports and the renderer.
// Shapes share materials by reference count; every material knows the shapes that use it, which
// the shapes keep in step through addedTo and removedFrom.
class KYCORE_EXPORT KyMaterial : public KyElement, public KyRefCountedItem
{
    Q_OBJECT
    friend class KyShape;

public:
    KyMaterial();
    ~KyMaterial() override;

    virtual QColor getDiffuseColor() const;
    virtual double getBaseOpacity() const;
    // How many of the material's images are laid on by UVs.
    virtual int getNumUVMaps() const;
    // No transparency at all.
    virtual bool isOpaque() const;
    // The renderer calls around the material's geometry.
    virtual void setRender(const KyRenderSettings& settings);
    virtual void unsetRender(const KyRenderSettings& settings);
    // Appends the material's maps.
    virtual void getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const;

public slots:
    // Announces the change only when the flag changes.
    virtual void select(bool onOff);
    bool isSelected() const;
    int getNumShapes() const;
    KyShape* getShape(int which) const;
    // The labels of the UV sets of the shapes' geometries, each once, in shape order.
    QStringList getUVSetNames() const;
    void updateUVList();

signals:
    void selectionStateChanged(KyMaterial* self, bool onOff);
    void settingsChanged();
    void uvsChanged();

protected:
    virtual void addedTo(KyShape* shape);
    virtual void removedFrom(KyShape* shape);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
