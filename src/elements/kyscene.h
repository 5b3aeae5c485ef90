#pragma once

#include "base/kybase.h"
#include "base/kybox3.h"
#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "base/kytimerange.h"
#include "base/kytsharedpointer.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QObject>

#include <memory>

Q_MOC_INCLUDE("base/kyscenedata.h")
Q_MOC_INCLUDE("elements/kybackdrop.h")
Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("elements/kyskeleton.h")
Q_MOC_INCLUDE("fileio/kyaudioclip.h")
Q_MOC_INCLUDE("render/kyrenderer.h")
Q_MOC_INCLUDE("rigging/kywsmodifier.h")

class KyAudioClip;
class KyBackdrop;
class KyCamera;
class KyLight;
class KyDrawStyle;
class KyOpenGLRenderSettings;
class KyNode;
class KyRenderer;
class KySceneData;
class KyScript;
class KySkeleton;
class KyTexture;
class KyWSModifier;

// The one scene of the application (global kyScene): it owns everything that is posed, animated
// and rendered, keeps the nodes filed by kind, the selection and the current time, and tells the
// interface when what it draws has changed. Only the application object creates it, after its
// managers exist.
//
// Every structural change pushes an undo item while the undo stack takes items; a node or
// modifier taken out inside a hold then belongs to its item, outside a hold it is deleted at once.
class KYCORE_EXPORT KyScene : public KyBase
{
    Q_OBJECT
    friend class KyApp;
    friend class NodeListUndoItem;
    friend class WSModifierListUndoItem;
    friend class KySceneBackdropUndoItem;
    friend class KySceneAudioUndoItem;
    friend class KyNode;

public:
    enum IncludeFlags {
        KyObjectsOnly = 0,
        KyIncludeLightsFlag = 1,
        KyIncludeCamerasFlag = 2,
        KyIncludeNonShadowersFlag = 4,
        KyIncludeNonVisibleFlag = 8,
        KyIncludeAllFlag = 255
    };
    Q_ENUM(IncludeFlags)
    enum KyOpenMethod { DefaultMethod = 0, OpenNew = 1, MergeFile = 2 };
    Q_ENUM(KyOpenMethod)

    ~KyScene() override;

    // Prepares the new scene: empties it, follows the import manager's imports and makes the
    // backdrop.
    void init();

    // The scene file's sections: the time and ranges, the nodes, modifiers, backdrop, persistent
    // data items and audio as references whose definitions follow, then the views' cameras and
    // backgrounds.
    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    QListIterator<KyNode*> nodeListIterator() const;
    QListIterator<KySkeleton*> skeletonListIterator() const;
    QListIterator<KyLight*> lightListIterator() const;
    QListIterator<KyCamera*> cameraListIterator() const;
    QListIterator<KyWSModifier*> wsModifierListIterator() const;
    QListIterator<KyNode*> selectedNodeListIterator() const;
    QListIterator<KySkeleton*> selectedSkeletonListIterator() const;
    QListIterator<KyLight*> selectedLightListIterator() const;
    QListIterator<KyCamera*> selectedCameraListIterator() const;
    // A copy that later selection changes leave as it is.
    QListIterator<KyTimeRange> selectedTimeRangeListIterator() const;

    // Appends the maps of the materials of every current shape, in node order.
    void getActiveImages(QList<KyTSharedPointer<KyTexture>>& list) const;

    // Whether an edit of the time is open (between beginTimeEdit and finishTimeEdit).
    bool isTimeEditing() const;
    // Whether anything was changed since the scene was last cleared, loaded or saved.
    bool isChanged() const;

public slots:
    void clear();
    void setBackdrop(KyBackdrop* backdrop);
    void setAudio(KyAudioClip* clip);
    void setAudio(KyAudioClip* clip, int startFrame);
    // True unless the node is null; a node already in the scene changes nothing.
    bool addNode(KyNode* node);
    // Its children go first; false when the node was not in the scene.
    bool removeNode(KyNode* node);
    void removeSelected();
    void removeAllLights();
    void removeAllCameras();
    unsigned int addWSModifier(KyWSModifier* modifier);
    // An index inside the stack inserts there; any other appends.
    unsigned int addWSModifier(KyWSModifier* modifier, int index);
    unsigned int removeWSModifier(KyWSModifier* modifier);
    // 0x60 for no item, 0x52 for a name already taken.
    unsigned int addDataItem(KySceneData* item);
    // The item is not deleted; 0x51 when it is not listed.
    unsigned int removeDataItem(KySceneData* item);
    // Brings every node of the scene up to date, in list order.
    void update();
    void markChanged();
    // Writes the whole scene to a temporary file beside the target and puts it in place only once
    // it is complete; a failed save leaves the old file and the scene's name and changed flag.
    // An empty name saves under the scene's own name.
    unsigned int saveScene(const QString& filename = QString());
    // Opens the file into the scene or merges it into the nodes already there; never clears.
    unsigned int loadScene(const QString& filename, KyScene::KyOpenMethod method);
    // Why the last load failed, where the reader says: "At offset 120 (...): Read Error". Empty
    // after a load that read the file.
    QString getLoadFailureText() const;
    // A 91 x 91 picture of the active view.
    void saveThumbnail(const QString& filename);
    void selectAllNodes(bool onOff);
    void selectAllSkeletons(bool onOff);
    // Null makes the first selected node in list order primary.
    bool setPrimarySelection(KyNode* node);
    void setHighlightNode(KyNode* node);

    // Between these two, changes of the time and of the ranges are one edit each (a drag).
    void beginTimeEdit();
    void finishTimeEdit();
    // Stored as it is: only range changes and stepping keep the time inside the play range.
    void setTime(KyTime time);
    void setFrame(int frame);
    void stepTime();
    void stepTime(int frames);
    void stepTime(int frames, bool forward);
    void setTimeStep(KyTime step);
    // Ordered and fitted into the animation range.
    void setPlayRange(KyTimeRange range);
    void setAnimRange(KyTimeRange range);
    // The forms scripts call: a range has no script constructor, so they pass its two ends.
    void setPlayRange(int start, int end);
    void setAnimRange(int start, int end);
    // Returns when playback has stopped; the event loop turns once a frame meanwhile.
    void play();
    void play(bool realTime);
    void pause();
    void loopPlayback(bool onOff);
    void selectRange(KyTimeRange range);
    void selectRange(KyTimeRange range, bool add);
    void selectAllTime(bool onOff);

    void invalidate();
    // Something to save: nodes and a change since the last clear, load or save.
    bool needsSave() const;
    KyBackdrop* getBackdrop() const;
    KyAudioClip* getAudio() const;
    int getAudioStartFrame() const;
    QString getFilename() const;
    QString getFilename(bool* savedTo) const;

    // Lights and cameras come back as their nodes: scripts know the node class, and the camera
    // classes build on the scene.
    int getNumNodes() const;
    int getNumSkeletons() const;
    int getNumLights() const;
    int getNumCameras() const;
    int getNumWSModifiers() const;
    KyNode* getNode(int index) const;
    QObjectList getNodeList() const;
    KySkeleton* getSkeleton(int index) const;
    QObjectList getSkeletonList() const;
    KyNode* getLight(int index) const;
    QObjectList getLightList() const;
    KyNode* getCamera(int index) const;
    QObjectList getCameraList() const;
    KyWSModifier* getWSModifier(int index) const;
    QObjectList getWSModifierList() const;
    KyNode* findNode(const QString& name) const;
    KyNode* findNodeByLabel(const QString& label) const;
    KySkeleton* findSkeleton(const QString& name) const;
    KySkeleton* findSkeletonByLabel(const QString& label) const;
    KyNode* findCamera(const QString& name) const;
    KyNode* findCameraByLabel(const QString& label) const;
    KyNode* findLight(const QString& name) const;
    KyNode* findLightByLabel(const QString& label) const;
    int findNodeIndex(const KyNode* node) const;
    // The world-space boxes of the nodes the flags take in: all of them with every flag set,
    // otherwise nodes with objects, the lights, cameras, hidden and non-casting nodes as asked.
    KyBox3 getBoundingBox(int flags = KyIncludeAllFlag) const;
    int findSkeletonIndex(const KySkeleton* skeleton) const;
    KySceneData* findDataItem(const QString& name) const;

    KyNode* getPrimarySelection() const;
    int getNumSelectedNodes() const;
    KyNode* getSelectedNode(int index) const;
    QObjectList getSelectedNodeList() const;
    int getNumSelectedSkeletons() const;
    KySkeleton* getSelectedSkeleton(int index) const;
    QObjectList getSelectedSkeletonList() const;
    int getNumSelectedLights() const;
    KyNode* getSelectedLight(int index) const;
    QObjectList getSelectedLightList() const;
    int getNumSelectedCameras() const;
    KyNode* getSelectedCamera(int index) const;
    QObjectList getSelectedCameraList() const;
    KyNode* getHighlightNode() const;

    KyTime getTime() const;
    // The time in whole steps, truncated.
    int getFrame() const;
    KyTime getTimeStep() const;
    bool isPlaying() const;
    bool isLoopingEnabled() const;
    KyTimeRange getPlayRange() const;
    KyTimeRange getAnimRange() const;
    int getNumSelectedTimeRanges() const;

signals:
    void drawnDataChanged();
    void nodeSelectionListChanged();
    void skeletonSelectionListChanged();
    void lightSelectionListChanged();
    void cameraSelectionListChanged();
    void primarySelectionChanged(KyNode* node);
    void highlightNodeChanged(KyNode* node);
    void sceneClearStarting();
    void sceneCleared();
    void sceneLoadStarting();
    void sceneLoaded();
    // A load that began with sceneLoadStarting ended without a scene: the one there before stays.
    void sceneLoadFailed();
    void sceneFilenameChanged(const QString& filename);
    void timeChanging(KyTime time);
    void timeChanged(KyTime time);
    void timeStepChanged(KyTime step);
    void playRangeChanged(const KyTimeRange& range);
    void animRangeChanged(const KyTimeRange& range);
    void timeSelectionChanged();
    void nodeAdded(KyNode* node);
    void aboutToRemoveNode(KyNode* node);
    void nodeRemoved(KyNode* node);
    void nodeListChanged();
    void skeletonAdded(KySkeleton* skeleton);
    void skeletonRemoved(KySkeleton* skeleton);
    void skeletonListChanged();
    void lightAdded(KyLight* light);
    void lightRemoved(KyLight* light);
    void lightListChanged();
    void cameraAdded(KyCamera* camera);
    void cameraRemoved(KyCamera* camera);
    void cameraListChanged();
    void wsModifierAdded(KyWSModifier* modifier);
    void wsModifierRemoved(KyWSModifier* modifier);
    void wsModifierStackChanged();
    void playbackStarted();
    void playbackFinished();
    void loopPlaybackChanged(bool onOff);
    void aboutToRender(KyRenderer* renderer);
    void renderFinished(KyRenderer* renderer);
    void materialListChanged();
    void materialSelectionChanged();

protected:
    // The first receiver of a signal that the scene forwards from its nodes wires the nodes.
    void connectNotify(const QMetaMethod& signal) override;

public:
    // Draws every node into the current OpenGL context for a viewport, lit by the scene's lights
    // unless the style draws lines or pick colours.
    void draw(KyDrawStyle& style);
    // Renders the scene through the settings' camera into the current frame buffer: jittered
    // passes summed, one pass per light with its shadow map where OpenGL has them, and the GLSL
    // default materials where they can be used.
    void renderGL(KyDrawStyle& style, const KyOpenGLRenderSettings& settings);

private slots:
    void updateSelection(KyNode* node, bool onOff);
    void saveState(KyScript& script);
    void addRenderer(KyRenderer* renderer);

private:
    KyScene();

    // The light's shadow map drawn for the pass; its edge in pixels, 0 when none was made.
    int createGLShadowmap(KyLight* light, int pass, int passes);
    // The polygon shapes' bump-map data, kept for the length of a render.
    void cacheBumpMapData();
    void freeBumpMapCache();

    // keep: an undo item takes the node back and owns it from now on.
    bool removeNode(KyNode* node, bool keep);
    unsigned int removeWSModifier(KyWSModifier* modifier, bool keep);
    // Swaps without recording, for the undo items.
    KyBackdrop* swapBackdrop(KyBackdrop* backdrop);
    void swapAudio(KyAudioClip*& clip, int& startFrame);
    void createDefaultCamera();
    unsigned int readSceneFile(const QString& filename, KyInFile& file, bool merge);
    // Notes what a read is about to change, then gives it back after a read that failed, or
    // lets go of what the read replaced after one that succeeded.
    void beginLoadRollback();
    void endLoadRollback(bool succeeded);
    // The loaded node's label made unique within its kind, before it is added.
    void fileNode(KyNode* node);
    void readViewportCameras(KyInFile* file);
    void readViewportBackgrounds(KyInFile* file, int count);
    void readAudio(KyInFile* file);
    void stopPlaying();
    void clampTimeIntoPlayRange();
    void doPlay();
    void doRealTimePlay();

    struct Private;
    std::unique_ptr<Private> d;
};

KYCORE_EXPORT extern KyScene* kyScene;
