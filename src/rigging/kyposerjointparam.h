#pragma once

#include "base/kycoreexport.h"
#include "base/kybase.h"
#include "base/kymatrix4.h"
#include "base/kypnt3.h"
#include "base/kyvec3.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QVariant>

#include <memory>

Q_MOC_INCLUDE("elements/kybone.h")
Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("rigging/kyweightmap.h")

class KyBone;
class KyGeometry;
class KyNode;
class KyPoserMatSpheres;
class KyPoserParamUndo;
class KyUndoItem;
class KyWeightMap;

// How one driver bone's rotation or scale about one axis reaches the vertices of a joint's mesh:
// the driver, the axis, two ellipsoids that confine the effect, and a weight per vertex that the
// subclass computes from the node's base geometry when something it depends on changed.
class KYCORE_EXPORT KyPoserJointParam : public KyBase
{
    Q_OBJECT
    Q_PROPERTY(ParamType type READ type)
    Q_PROPERTY(ParamAxis axis READ getAxis WRITE setAxis)
    Q_PROPERTY(bool flipped READ isFlipped WRITE setFlipped)
    Q_PROPERTY(bool applyMatrices READ applyMatrices WRITE setApplyMatrices)
    Q_PROPERTY(KyMatrix4 dynamicMatrix READ getDynamicMatrix WRITE setDynamicMatrix)
    Q_PROPERTY(KyMatrix4 staticMatrix READ getStaticMatrix WRITE setStaticMatrix)

public:
    enum ParamType { Rotation = 0, Scale = 1 };
    Q_ENUM(ParamType)
    enum ParamAxis { X = 0, Y = 1, Z = 2, XY = 3, XZ = 4, YZ = 5 };
    Q_ENUM(ParamAxis)

    KyPoserJointParam();
    KyPoserJointParam(KyBone* driver, ParamAxis axis);
    ~KyPoserJointParam() override;

    virtual ParamType type() const = 0;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    ParamAxis getAxis() const { return m_axis; }
    // Only the single axes; a pair comes from files and the importer's constructors.
    void setAxis(ParamAxis axis);
    bool isFlipped() const;
    void setFlipped(bool onOff);
    bool applyMatrices() const { return m_applyMatrices; }
    void setApplyMatrices(bool onOff);
    KyMatrix4 getDynamicMatrix() const;
    KyMatrix4 getStaticMatrix() const;
    void getMatrices(KyMatrix4& dynamicMat, KyMatrix4& staticMat) const;
    void setDynamicMatrix(const KyMatrix4& m);
    void setStaticMatrix(const KyMatrix4& m);

public slots:
    // An edit takes a snapshot of the matrices and of the subclass's own values, recorded at the
    // finish as far as they changed, or restored at a cancel; setters of the matrices record
    // nothing of their own meanwhile.
    virtual void beginEdit();
    virtual void finishEdit();
    virtual void cancelEdit();
    void setDriver(KyBone* driver);
    void setMatrices(const KyMatrix4& dynamicMat, const KyMatrix4& staticMat);
    KyBone* getDriver() const { return m_driver; }
    // The weights for the node, computed first when they are out of date; never null.
    const KyWeightMap* getWeights(const KyNode& node);
    // For scripts, for a node they hand over.
    const KyWeightMap* getWeights(const QVariant& node);

signals:
    void bindingChanged();

protected slots:
    void needUpdate();

protected:
    // Fills the map for the geometry's vertices, in the storage convention of KyWeightMap.
    virtual void updateWeights(KyWeightMap& map, const KyNode& node, const KyGeometry& geometry) = 0;
    // The unrotated frame of a node about its origin: a vertex v is taken to conj(O)·(v − c) + c,
    // with O the node's orientation and c its origin. The rotation is kept as a matrix, since
    // the weight loops take every vertex through it.
    struct Frame
    {
        KyVec3 center;
        float m[3][3];
        KyVec3 operator()(const KyPnt3& v) const
        {
            const float x = v.x - center.x, y = v.y - center.y, z = v.z - center.z;
            return KyVec3(m[0][0] * x + m[0][1] * y + m[0][2] * z + center.x,
                          m[1][0] * x + m[1][1] * y + m[1][2] * z + center.y,
                          m[2][0] * x + m[2][1] * y + m[2][2] * z + center.z);
        }
    };
    static Frame frameOf(const KyNode& node);

    // The snapshot of the subclass's own values that an edit keeps, or null.
    virtual KyPoserParamUndo* makeEditSnapshot();
    float getMatSphereWeight(const KyVec3& p) const;

    // A setter's work: when value differs from what is stored, an undo item of the parameter
    // (when the undo stack takes items), kept stored, then the weights are out of date.
    template <typename Undo, typename P, typename T>
    void changeValue(P* self, T& stored, const T& value, const T& kept)
    {
        if (stored == value)
            return;
        if (canPushUndo())
            pushUndo(kyPropertyNew<Undo>(self));
        stored = kept;
        needUpdate();
    }
    template <typename Undo, typename P, typename T>
    void changeValue(P* self, T& stored, const T& value)
    {
        changeValue<Undo>(self, stored, value, value);
    }
    static bool canPushUndo();
    static void pushUndo(KyUndoItem* item);

    KyBone* m_driver = nullptr;
    bool m_applyMatrices = false;
    ParamAxis m_axis = X;

private:
    void connectDriver();
    void disconnectDriver();
    void validateWeights(const KyNode& node);

    struct Private;
    std::unique_ptr<Private> d;
};
