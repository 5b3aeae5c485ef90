#pragma once

#include "base/kycoreexport.h"
#include "shapes/kypolymesh.h"

#include <memory>

// A polygon mesh whose vertices are shared by several complete sets of faces, one a level of
// detail, each with its own UV list and UV sets. One level is active at a time; activating another
// swaps the mesh's faces, UV list and UV sets over to it. Which level shows is up to the mesh's
// clients.
class KYCORE_EXPORT KyMRMMesh : public KyPolyMesh
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMRMMesh();

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // 0x204, with the mesh emptied, when a level's faces reach outside the mesh.
    unsigned int finishLoad(const KyInFile* file) override;
    // Each level's UV list and sets go under path + the level's name (made safe as a folder
    // name) + "/maps/" and "/uvs/".
    void setStorablePaths(const QString& path) override;

    // Overrides of slots whose base has shorter forms are no slots themselves, so that scripts
    // reach every form of the base's, and through it these.
    using KyPolyMesh::beginEdit;
    // The first edit makes the level "Base".
    void beginEdit(bool enableUndo) override;

public slots:
    int createFacetSet(const QString& name);
    void setActiveFacetSet(int which);
    bool setActiveFacetSet(const QString& name);
    void renameFacetSet(int which, const QString& name);
    bool removeFacetSet(int which);
    void moveFacetSet(int from, int to);
    int getNumFacetSets() const;
    int findFacetSet(const QString& name) const;
    QString getFacetSetName(int which) const;
    QString getActiveFacetSet() const;
    int getActiveFacetSetId() const;

    void clearAll() override;
    // The UV operations keep the active level in step with the mesh.
    void setUVList(KyMap* map) override;
    void addUVSet(KyVertexMap* map) override;
    void insertUVSet(int idx, KyVertexMap* map) override;
    void removeUVSet(int which) override;
    void removeUVSet(KyVertexMap* map) override;
    void removeAllUVSets() override;

signals:
    void facetSetListChanged();
    void activeFacetSetChanged(int which);

protected:
    ~KyMRMMesh() override;
    // The vertices, each level's faces (opened by its name's section), then one pointer section
    // for the levels' UV lists and one for their UV sets.
    void writeData(KyOutFile* file) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
