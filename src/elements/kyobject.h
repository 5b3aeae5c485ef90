#pragma once

#include "base/kybox3.h"
#include "base/kycoreexport.h"
#include "base/kyorientedbox3.h"
#include "base/kytime.h"
#include "elements/kyelement.h"

#include <QtCore/QListIterator>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("properties/kyenumproperty.h")
Q_MOC_INCLUDE("rigging/kymodifier.h")
Q_MOC_INCLUDE("shapes/kyshape.h")
Q_MOC_INCLUDE("shapes/kyvertexmesh.h")

class KyDrawStyle;
class KyEnumProperty;
class KyModifier;
class KyNode;
class KyRenderSettings;
class KyShape;
class KyVertexMesh;

// What a node carries besides its transform: its shapes, of which the "Geometry Switching"
// control picks the current one, and the stack of modifiers that deform that shape's mesh. From
// them the object builds the node's mesh in world space and keeps it, with its boxes, until
// something it depends on changes; the current shape draws and renders that mesh. The object owns
// its shapes and modifiers, as its element children and Qt children.
class KYCORE_EXPORT KyObject : public KyElement
{
    Q_OBJECT
    friend class KyObjectShapeUndoItem;
    friend class ModifierListUndoItem;

public:
    Q_INVOKABLE KyObject();
    ~KyObject() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // Gives an old file's geometry control its label and place again. Objects run no load script.
    void postLoadFile(const KyInFile* file) override;
    // The object's folder is path plus its name; the modifiers go below it in "modifiers/".
    void setStorablePaths(const QString& path) override;
    void save(KyOutFile* file) const override;

    // The properties, then each modifier takes the values of the source's modifier of its name.
    void copyFrom(const KyElement* source) override;
    KyElementClipboard* copyToClipboard() const override;

    // Rebuilds the kept world-space mesh when it is out of date and worth building for the views.
    virtual void update(KyNode& node, bool isRender);
    // The current shape's last step on a newly built mesh.
    virtual void finalize(KyNode& node, bool isRender);
    // The current shape draws or renders the kept mesh; nothing without either.
    void draw(const KyDrawStyle& style, const KyNode* node) const;
    void render(const KyRenderSettings& settings, const KyNode* node) const;

    QListIterator<KyModifier*> modifierIterator() const;
    // A new number with every build of the kept mesh; 0 before the first.
    quint64 getCachedGeomSerial() const;
    // Every object of the scene builds its mesh again on its next update.
    static void invalidateAllCachedGeom();

public slots:
    // 0x60 for null, 0x61 for a shape already here; an index outside the list appends.
    virtual unsigned int addShape(KyShape* shape, int index = -1);
    // Outside an undo hold the shape is deleted; inside one its undo item keeps it.
    virtual unsigned int removeShape(int index);
    // Deletes every shape at once, also inside a hold: nothing is recorded.
    virtual unsigned int removeAllShapes();
    // 0x60 for null, 0 and no change for one already stacked, 0x52 for a name another modifier
    // has. An index inside the stack inserts there, anything else appends.
    virtual unsigned int addModifier(KyModifier* modifier, int index = -1);
    // 0x60 for null, 0x51 for one not stacked. Outside an undo hold the modifier is deleted.
    virtual unsigned int removeModifier(KyModifier* modifier);
    virtual void invalidateCache();
    // The shape the geometry control names; null when it names none.
    virtual KyShape* getCurrentShape() const;
    virtual int getNumShapes() const;
    virtual KyShape* getShape(int which) const;
    // The kept world-space mesh, or null.
    virtual KyVertexMesh* getCachedGeom() const;
    virtual int getNumModifiers() const;
    virtual KyModifier* getModifier(int which) const;
    // The first modifier of the stack whose object name is name.
    virtual KyModifier* findModifier(const QString& name) const;
    virtual KyEnumProperty* getGeometryControl() const;
    // The boxes of the last build; asking does not rebuild. The world-space box, the box in the
    // node's frame with the origin at 0, and that box in the node's orientation.
    virtual KyBox3 getBoundingBox() const;
    virtual KyBox3 getLocalBoundingBox() const;
    virtual KyOrientedBox3 getLocalOrientedBox() const;

signals:
    void modifierAdded(KyModifier* modifier);
    void modifierRemoved(KyModifier* modifier);
    void modifierStackChanged();
    void shapeAdded(KyShape* shape);
    void shapeRemoved(KyShape* shape);
    void currentShapeSwitched();
    void materialListChanged();
    void materialSelectionChanged();
    void drawnDataChanged();

protected:
    // A new mesh: the current shape's working copy with the node's origin at 0, deformed by the
    // stack first to last, put into world space and deformed by the scene's world-space modifiers.
    // Null without a shape or a copy.
    virtual KyVertexMesh* buildWSGeometry(KyNode& node, bool isRender);

private slots:
    void updateTime(KyTime time);
    void updateModifier();
    void updateTransform();
    void updateShape();
    void updateMaterial();
    void updateMaterialList();
    void updateMaterialSelection();
    void updateGeom();

private:
    // Into the list at index (appended for a negative one) and connected; with adopt also an
    // element child. Nothing is announced or recorded.
    void addShapeInternal(KyShape* shape, int index, bool adopt);
    // Out of the list and the geometry control, not deleted.
    KyShape* removeShapeInternal(int index);
    // Into the stack without a word, then, with announce, the signals of an added modifier.
    void addModifierInternal(KyModifier* modifier, int index, bool adopt, bool announce = true);
    // Out of the stack with the signals of a removed modifier, not deleted.
    void takeModifier(int index);
    void setGeometryControl(KyEnumProperty* control);
    // Shown only while there is a choice.
    void showGeometryControl();

    struct Private;
    std::unique_ptr<Private> d;
};
