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

class KyDrawStyle;
class KyRenderSettings;
class KyShape;
class KyTexture;
class KyVertexMap;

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

    // The OpenGL material and texture state of the material in a draw style, set before its faces
    // are drawn and restored after them. Styles with a scene shader tell the shader instead.
    void setGL(const KyDrawStyle& style) const;
    void unsetGL(const KyDrawStyle& style) const;
    // The selection overlay: stippled white over the faces, pulled in front of them.
    void setGLHighlight(const KyDrawStyle& style) const;
    void unsetGLHighlight(const KyDrawStyle& style) const;
    // The UV set of the shape's geometry labelled with the material's choice, else its UV set 0;
    // null without a geometry or UV set.
    KyVertexMap* getActiveUVSet(KyShape* shape) const;
    QString getActiveUVSetName() const;
    // Announces the change of choice to the shapes, which draw with other UVs.
    void setActiveUVSetName(const QString& label);

    // Every living material has a place in one list, kept for its life; places of deleted
    // materials are null and go to the next material made. Picking colours a material by it.
    static int getNumMaterials();
    static KyMaterial* getMaterial(int index);

public slots:
    // Announces the change only when the flag changes.
    virtual void select(bool onOff);
    bool isSelected() const;
    void drawHighlighted(const QColor& color);
    void stopDrawHighlight();
    bool isHighlighted() const;
    int getIndex() const;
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
    // What setGL and unsetGL do in the fixed-function styles: the diffuse colour with the base
    // opacity, for lit and unlit drawing alike.
    virtual void setGLMat(const KyDrawStyle& style) const;
    virtual void unsetGLMat(const KyDrawStyle& style) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
