#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsharedpointer.h"
#include "elements/kyelement.h"

#include <QtCore/QList>
#include <QtCore/QObjectList>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <memory>

Q_MOC_INCLUDE("shapes/kyshape.h")
Q_MOC_INCLUDE("render/kytexture.h")

class KyDrawStyle;
class KyEnumProperty;
class KyRenderSettings;
class KyShape;
class KyTexture;
class KyVertexMap;
class QOpenGLFunctions_2_1;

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

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // The renderer calls around the material's geometry: an attribute block with the diffuse
    // colour and the opacity, and the material's shaders.
    virtual void setRender(const KyRenderSettings& settings);
    virtual void unsetRender(const KyRenderSettings& settings);
    // Appends the material's maps that the list does not hold yet.
    virtual void getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const;

    // The OpenGL material and texture state of the material in a draw style, set before its faces
    // are drawn and restored after them. Styles with a scene shader tell the shader instead, and
    // the textured styles show a baked map in place of the material's own colours.
    void setGL(const KyDrawStyle& style) const;
    void unsetGL(const KyDrawStyle& style) const;
    // The selection overlay: stippled white over the faces, pulled in front of them.
    void setGLHighlight(const KyDrawStyle& style) const;
    void unsetGLHighlight(const KyDrawStyle& style) const;
    // The UV set of the shape's geometry labelled with the "UV Set" choice, else its UV set 0;
    // null without a geometry or UV set.
    KyVertexMap* getActiveUVSet(KyShape* shape) const;
    QString getActiveUVSetName() const;
    // Chooses the UV set of that label; a label no shape's geometry has yet is chosen as soon as
    // one has it, and until then set 0 is drawn.
    void setActiveUVSetName(const QString& label);
    KyEnumProperty* getUVSetControl() const;

    // Every living material has a place in one list, kept for its life; places of deleted
    // materials are null and go to the next material made, the smallest first. Picking colours a
    // material by it.
    static int getNumMaterials();
    static KyMaterial* getMaterial(int index);

public slots:
    // Announces the change only when the flag changes.
    virtual void select(bool onOff);
    // Holds a reference on the map; announces only a change.
    virtual void setBakedMap(KyTexture* map);
    virtual void setDiffuseColor(const QColor& color);
    virtual void setBaseOpacity(float opacity);
    virtual void setColorMap(const KyTexture* map);
    virtual void setOpacityMap(const KyTexture* map);
    // How many sets of texture coordinates the material's maps need.
    virtual int getNumUVMaps() const;
    virtual QColor getDiffuseColor() const;
    virtual double getBaseOpacity() const;
    virtual bool isColorMappable() const;
    virtual bool isOpacityMappable() const;
    virtual KyTexture* getColorMap() const;
    virtual KyTexture* getOpacityMap() const;
    virtual QString getMaterialName() const;
    // Drawn with the opaque geometry.
    virtual bool isOpaque() const;
    // The maps as textures, for scripts.
    QObjectList getAllMaps() const;
    bool isSelected() const;
    KyTexture* getBakedMap() const;
    void drawHighlighted(const QColor& color);
    void stopDrawHighlight();
    bool isHighlighted() const;
    int getIndex() const;
    int getNumShapes() const;
    KyShape* getShape(int which) const;
    // The labels of the UV sets of the shapes' geometries, each once, in shape order.
    QStringList getUVSetNames() const;

private slots:
    void updateUVList();

signals:
    void selectionStateChanged(KyMaterial* self, bool onOff);
    void bakedMapChanged();
    void settingsChanged();
    void uvsChanged();

protected:
    virtual void addedTo(KyShape* shape);
    virtual void removedFrom(KyShape* shape);
    // What setGL and unsetGL do in the fixed-function styles: the diffuse colour with the base
    // opacity, for lit and unlit drawing alike.
    virtual void setGLMat(const KyDrawStyle& style) const;
    virtual void unsetGLMat(const KyDrawStyle& style) const;
    // The material's shaders, inside the attribute block of setRender.
    virtual void setShader(const KyRenderSettings& settings) const;
    // The context offers two texture units at once.
    bool multiTexturingSupported() const { return m_multiTexturing; }
    // The current context's entry points, as setGL resolved them for the faces it brackets: the
    // derived materials' setGLMat and unsetGLMat, and unsetGL, use them without asking again.
    QOpenGLFunctions_2_1* drawFunctions() const;

private:
    void bindUVSetProperty(KyEnumProperty* prop);
    // The "UV Set" property with its one choice, added to the element's list.
    KyEnumProperty* makeUVSetProperty();

    struct Private;
    std::unique_ptr<Private> d;
    // What setGL asks of every material of every frame, beside the object's own pointers rather
    // than in the private record, so that drawing a material touches no memory beyond it.
    KyTexture* m_bakedMap = nullptr;
    bool m_multiTexturing = false;
    // Set by setGL, given up by unsetGL, which uses it only while no context went away since.
    mutable QOpenGLFunctions_2_1* m_drawGL = nullptr;
    mutable quint64 m_drawGeneration = 0;
};
