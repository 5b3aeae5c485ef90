#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <QtGui/QColor>

#include <memory>

Q_MOC_INCLUDE("rigging/kywarpfieldbase.h")
Q_MOC_INCLUDE("rigging/kywarpfieldmodifier.h")
Q_MOC_INCLUDE("rigging/kywarpfieldzone.h")

class KyPolyMesh;
class KyWarpFieldBase;
class KyWarpFieldModifier;
class KyWarpFieldZone;

// The handle of a warp-field deformer: moving, turning or scaling it relative to its base drags
// the vertices inside its zone. The warp field keeps one modifier in the stack of every object it
// deforms; the modifiers do the per-vertex work, and the handle draws their weights.
class KYCORE_EXPORT KyWarpField : public KyNode
{
    Q_OBJECT
    friend class KyWarpFieldBase;
    friend class KyWarpFieldModifier;

public:
    Q_INVOKABLE KyWarpField();
    ~KyWarpField() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The properties become the ones the file listed among the node's own.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;
    void drawGeometry(const KyDrawStyle& style) override;
    QPixmap getIcon() const override;
    KyBox3 getLocalBoundingBox() override;
    KyOrientedBox3 getLocalOrientedBox() override;

    // The meshes every handle and every base draws, built once; null where the program has no
    // built-in mesh of that name.
    static KyPolyMesh* sharedMesh(const char* name);

public slots:
    void setBase(KyWarpFieldBase* base);
    void setZone(KyWarpFieldZone* zone);
    void setGradientMax(QColor color);
    void setGradientMin(QColor color);
    void setOpacity(float opacity);
    void setAvatarScale(float scale);
    // Places a base and a zone round the node when they are missing, and puts a modifier into the
    // node's object unless one of this warp field is there already.
    void applyToNode(KyNode* node);
    KyWarpFieldBase* getBase() const;
    KyWarpFieldZone* getZone() const;
    int getNumModifiers() const;
    KyWarpFieldModifier* getModifier(int i) const;
    QColor getGradientMax() const;
    QColor getGradientMin() const;
    double getOpacity() const;
    double getAvatarScale() const;
    bool getDisplayWeights() const;
    int getPointSize() const;

private slots:
    void removeWarpField();
    // Called by the modifiers as they take this warp field and let go of it.
    void addModifier(KyWarpFieldModifier* modifier);
    void removeModifier(KyWarpFieldModifier* modifier);

private:
    void drawVertexWeights(const KyWarpFieldModifier* modifier);
    void connectZone(KyWarpFieldModifier* modifier);
    // Draws the mesh's triangles and quads, each corner with its own normal.
    static void drawMesh(const KyPolyMesh* mesh);
    // The drawing the handle and its base share: the node's world transform, the colours of the
    // pass and the two meshes scaled by the avatar scale. The saved state stays pushed for the
    // caller to pop; false when there is no GL to draw with.
    bool drawAvatar(const KyDrawStyle& style, const KyNode& node, const char* minMesh, const char* maxMesh);

    struct Private;
    std::unique_ptr<Private> d;
};
