#pragma once

#include "cbvhheader.h"

#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kytime.h"
#include "base/kyvec3.h"
#include "fileio/kyimporter.h"

#include <QtCore/QByteArray>

#include <memory>

class KyNode;
class KyFloatProperty;

// Reads a BVH file's motion onto one figure: the hierarchy is matched to the figure's bones and
// shown in the options dialog, the scene and the figure's rest pose are prepared, and every
// motion line becomes keys at successive frames.
class CBvhIn : public KyImporter
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CBvhIn(QObject* parent = nullptr);
    ~CBvhIn() override;

    KyFileIOFrame* getOptionsFrame() const override;

    // The steps of an import, for the importer itself and its tests.
    void detectArmsAxis();
    void clearAnimation();
    void setupScene();
    void setChannelLimits(KyNode* node, int kind);
    void alignRestPose();
    void computeLegScale();
    void restoreLimits();
    void applyMotionLine(const QByteArray& line);
    bool isFrameInRange() const;
    void nextFrame();
    void applyPosition(const CBvhHeader& record, const KyVec3& p);
    void applyRotation(const CBvhHeader& record, const KyVec3& r);
    void applyScale(const CBvhHeader& record, const KyVec3& s);

    bool armsAlongX() const;
    float yawCorrection() const;
    float legScale() const;
    int frameIndex() const;
    int frameCount() const;
    void setFrameCount(int count);
    // The time the next motion line is keyed at.
    KyTime currentTime() const;

    void getDefaultOptions(KyFileIOSettings& options) const override;
    bool recognize(const QString& filename) const override;
    int getNumExtensions() const override;
    QString getExtension(int i) const override;
    QString getDescription() const override;

protected:
    unsigned int read(const QString& filename, const KyFileIOSettings& options) override;

private:
    // The warning of a file that cannot be imported, its reason on a second line, and the code.
    unsigned int refuseFile(const QString& reason);
    void applyRotationInOrder(const CBvhHeader& record, const KyVec3& r, KyRotationOrder order);
    // The file's rotation of the record's joint, taken through the joint's rest orientations.
    void applyRotationQuat(const CBvhHeader& record, KyQuat q);
    void unwrapTopRotation(KyNode* bone);
    // Puts a rotation channel's limits back; keepKeys leaves its keys as the motion set them.
    static void restoreLimit(KyFloatProperty* property, bool clamped, bool keepKeys);

    struct Private;
    std::unique_ptr<Private> d;
};
