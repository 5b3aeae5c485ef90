#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "base/kytsharedpointer.h"
#include "elements/kyelement.h"
#include "render/kymaterial.h"

#include <QtCore/QObjectList>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("shapes/kygeometry.h")

class KyDrawStyle;
class KyGeometry;
class KyNode;
class KyRenderSettings;
class KyVertexMesh;

// What stands between a node's object and a geometry: the ordered materials of that geometry
// (material i serves material group i), the materials of them now selected, and the interface
// through which the object asks for a mesh to deform, draw and render. It draws nothing itself;
// each kind of geometry has a shape class of its own.
class KYCORE_EXPORT KyShape : public KyElement
{
    Q_OBJECT
    friend class KyObject;

public:
    KyShape();
    ~KyShape() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // Hands an old file's UV list to the geometry, and gives every material group of a polygon
    // mesh a material: the missing ones go in front as "default" materials.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // A new working copy of the geometry for the object to deform; the caller takes it.
    virtual KyVertexMesh* getModifiableGeom(bool isRender) const = 0;
    // Draws or renders geom, the object's deformed copy, for node.
    virtual void draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const = 0;
    virtual void render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const = 0;

    // Empties list, then appends the materials in order, each (and a null slot) once.
    void getAllMaterials(KyTArray<KyTSharedPointer<KyMaterial>>& list) const;
    void getAllSelectedMaterials(KyTArray<KyTSharedPointer<KyMaterial>>& list) const;

public slots:
    unsigned int addMaterial(KyMaterial* mat) { return insertMaterial(mat, -1); }
    // 0x60 for null, 0x50 for a material already listed; an index outside the list appends.
    unsigned int insertMaterial(KyMaterial* mat, int index = -1);
    // 0x60 for null, 0x51 for a material not listed.
    unsigned int removeMaterial(KyMaterial* mat);
    // newMat takes the index, the selection and the connections of current: 0x60 for null, 0x51
    // when current is not listed.
    unsigned int replaceMaterial(KyMaterial* current, KyMaterial* newMat);
    // The label given or read from the file when there is one, else the object name.
    QString getLabel() const;
    // The label the object's geometry control lists the shape by.
    unsigned int setLabel(const QString& label) override;
    QObjectList getAllMaterials() const;
    int getNumMaterials() const;
    KyMaterial* getMaterial(int which) const;
    // The first listed material of that object name.
    KyMaterial* findMaterial(const QString& name) const;
    int findMaterialIndex(const QString& name) const;
    int findMaterialIndex(const KyMaterial* mat) const;
    QObjectList getAllSelectedMaterials() const;
    int getNumSelectedMaterials() const;
    KyMaterial* getSelectedMaterial(int which) const;
    virtual bool hasMultipleLOD() const;
    virtual KyGeometry* getGeometry() const = 0;

signals:
    void materialAdded(KyMaterial* mat);
    void materialRemoved(KyMaterial* mat);
    void materialListChanged();
    void materialSelected(KyMaterial* mat);
    void materialUnselected(KyMaterial* mat);
    void materialSelectionChanged();
    void materialChanged();
    void geomChanged();

protected:
    // The object's last step on its deformed copy before it is drawn (subdividing, for one).
    virtual void finalize(KyNode& node, KyGeometry& geom, bool isRender);

protected slots:
    // A material chose other UVs.
    virtual void updateUVs();
    // The slots that follow the materials and the geometry; shapes of a geometry connect its
    // topology and UV changes to updateGeom.
    void updateMaterialSelection(KyMaterial* mat, bool onOff);
    void updateGeom();
    void updateMaterials();

private:
    void connectMaterial(KyMaterial* mat);
    // Drops a slot's entry from an array, so the array holds no reference past its count.
    static void takeAt(KyTArray<KyTSharedPointer<KyMaterial>>& list, int index);

    struct Private;
    std::unique_ptr<Private> d;
};
