#pragma once

#include "kyblendmatrix.h"

#include "base/kybase.h"
#include "base/kytime.h"
#include "base/kytimerange.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QVector>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("kypuppeteerpose.h")

class KyNode;
class KyPointControl;
class KyPuppeteerLayerView;
class KyPuppeteerPane;
class KyPuppeteerPose;
class KyUndoStackHold;
class QTimer;

// One set of poses of one node, shown as dots on a canvas, with the drag point from which they
// are blended into the node.
class KyPuppeteerLayer : public KyBase
{
    Q_OBJECT
public:
    // Made by a file: the main window's Puppeteer pane, if there is one, and a view of its own.
    Q_INVOKABLE KyPuppeteerLayer();
    // The view becomes a child widget of the parent when it is one.
    KyPuppeteerLayer(KyPuppeteerPane* pane, QObject* parent, const QString& title, const char* name);
    ~KyPuppeteerLayer() override;

    Q_INVOKABLE QString getTitle() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    KyNode* getNode() const;
    // A new node resets the node flags to its puppet nodes.
    void setNode(KyNode* node);
    Q_INVOKABLE int getNumPoses() const { return int(m_poses.size()); }
    Q_INVOKABLE KyPuppeteerPose* getPose(int index) const;
    const QList<KyPuppeteerPose*>& getPoses() const { return m_poses; }
    Q_INVOKABLE KyPuppeteerPose* getSelectedPose() const { return m_selectedPose; }
    void setSelectedPose(KyPuppeteerPose* pose);
    KyPointControl* getDragPoint() const { return m_dragPoint.get(); }
    const QVector<bool>& getTransformFlags() const { return m_transformFlags; }
    const QVector<bool>& getPropertyFlags() const { return m_propertyFlags; }
    // The time blended values are keyed at.
    KyTime getKeyTime() const { return m_keyTime; }
    void setKeyTime(KyTime time) { m_keyTime = time; }
    KyPuppeteerPane* getPane() const;
    KyPuppeteerLayerView* getView() const;
    // Records when the pane is in Record mode: the animation between the scene time and the key
    // time is cleared before the values are keyed. Without a pane the flag set here decides.
    bool isRecording() const;
    void setRecording(bool recording) { m_recording = recording; }
    KyTime getRecordTime() const { return m_recordTime; }
    // The milliseconds since the clock's last restart, restarting it; a case gives its own clock.
    void setClock(const std::function<qint64()>& restart) { m_clockRestart = restart; }
    bool hasOpenHold() const { return m_hold != nullptr; }

    // A press in Preview or Record: ticking starts, the edit opens and the drag point goes there.
    void startDrag(float x, float y);
    // The release: ticking stops and the drag becomes one undo step.
    void endDrag();
    void beginPuppeteerEdit();
    void finishPuppeteerEdit(const QString& caption);
    // The drag point follows its keys; with Fill Frames the frames without a key are blended.
    void scrubTo(int time);
    void clearAnimation(const KyTimeRange& range);

    void updateNodeFlags(KyPuppeteerPose* reference = nullptr);
    void resetNodeFlags();

    void blendPoses();
    void buildBlendSystem(KyBlendMatrix& a, const QList<KyPuppeteerPose*>& poses, bool& collinear, double& t) const;
    // Solves a·c = b afresh and gives the interpolant at the drag point.
    double evaluateBlend(KyBlendMatrix a, KyBlendMatrix b, KyBlendMatrix& c, const QList<KyPuppeteerPose*>& poses,
                         bool collinear, double t) const;
    // The interpolant with the coefficients at the drag point.
    double interpolate(const KyBlendMatrix& c, const QList<KyPuppeteerPose*>& poses, bool collinear, double t) const;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // The view state a file holds, for the view to take.
    float getLoadedZoom() const { return m_viewZoom; }
    float getLoadedOriginX() const { return m_viewOriginX; }
    float getLoadedOriginY() const { return m_viewOriginY; }
    void setViewState(float zoom, float originX, float originY);

public slots:
    KyPuppeteerPose* newPose(int x, int y);
    KyPuppeteerPose* addPose(int x, int y);
    KyPuppeteerPose* addPose(KyPuppeteerPose* pose);
    KyPuppeteerPose* addPose(KyPuppeteerPose* pose, bool backwardCompatible);
    void removePose(KyPuppeteerPose* pose);
    void setPose(KyPuppeteerPose* pose);
    void clearPoses();
    void timerUpdate();
    void undoTimeout();
    void zoomToFit();
    void centerView();
    void resetView();
    void zoomOutToFit();

signals:
    void posesChanged();

private:
    // Tells the puppet nodes and their varying properties that an edit begins or ends.
    void walkEdit(bool begin);

    QString m_title;
    QPointer<KyNode> m_node;
    QList<KyPuppeteerPose*> m_poses;
    KyPuppeteerPose* m_selectedPose = nullptr;
    QVector<bool> m_transformFlags;
    QVector<bool> m_propertyFlags;
    std::unique_ptr<KyPointControl> m_dragPoint;
    KyTime m_keyTime = 0;
    bool m_recording = false;
    QPointer<KyPuppeteerPane> m_pane;
    QPointer<KyPuppeteerLayerView> m_view;
    QTimer* m_tickTimer = nullptr;
    QTimer* m_undoTimer = nullptr;
    QElapsedTimer m_clock;
    std::function<qint64()> m_clockRestart;
    KyTime m_recordTime = 0;
    std::unique_ptr<KyUndoStackHold> m_hold;
    // Whether the nodes and properties were told an edit began, so that they are told it ended
    // only then: each end of an edit that never began is an unmatched end of a manipulation.
    bool m_editBegun = false;
    // Whether this edit said already that a blended value was no finite number.
    bool m_nonFiniteWarned = false;
    float m_viewZoom = 1.0f;
    float m_viewOriginX = 0.0f;
    float m_viewOriginY = 0.0f;
};
