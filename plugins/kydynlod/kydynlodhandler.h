#pragma once

#include "kydynlodsettings.h"

#include "base/kyelementdata.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantList>

#include <memory>

class KyBone;
class KyCamera;
class KyEnumProperty;
class KyMRMMesh;
class KyMRMShape;
class KyNode;
class KySkeleton;

// Decides which facet set of a multi-resolution mesh shows: by hand through the level property,
// or by the dynamic settings (one level for viewing and one for rendering, or one by the distance
// to the active camera), with an optional level while the user drags. A handler sits on every
// multi-resolution shape that has levels, and one on a figure's skeleton, whose bones' handlers
// do the switching.
class KyDynLodHandler : public KyElementData
{
    Q_OBJECT
public:
    Q_INVOKABLE KyDynLodHandler();
    ~KyDynLodHandler() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    KyDynLodSettings* getSettings() const;
    void setLodNode(KyNode* node);
    KyNode* getLodNode() const;
    int getActive() const;
    int getCurrentLevel() const;
    void setActiveState(int active, int currentLevel);

    // Hooks the handler to the scene, the viewports, the renderer and the level property; shape is
    // null for a skeleton's handler. Nothing while the handler has no owner.
    void connectSignals(KyMRMShape* shape, KyNode* node);
    // The property's items: "Edit Dynamic Settings...", "Use Dynamic Settings", then every facet
    // set's name; with a master the property follows it.
    static void rebuildLevelItems(KyEnumProperty* property, KyEnumProperty* master, const KyMRMMesh* mesh);
    // The mesh a node's levels are read from: that of the first bone of a skeleton (the skeleton's
    // own without bones), else the node's own.
    static KyMRMMesh* meshOfNode(const KyNode* node);
    // The property this handler works through: the shape's level control, or the skeleton's.
    KyEnumProperty* getLevelProperty() const;
    // The handler item of an element, if it carries one.
    static KyDynLodHandler* handlerOf(const KyElement* element);
    static QList<KyBone*> bonesOf(const KySkeleton* skeleton);
    // The multi-resolution shape the node's object shows, if it is one.
    static KyMRMShape* currentMRMShape(const KyNode* node);
    // The level lists changed: the parameters pane shows them again, when there is one.
    static void refreshPropertiesPane();

public slots:
    void setSimpleMeshIds(int viewMeshIdx, int renderMeshIdx);
    // Farthest first, as scripts give them; the settings keep them nearest first.
    void setAdvancedDist(int val1, int val2, int val3);
    void setAdvancedMeshIds(int meshIdx1, int meshIdx2, int meshIdx3);
    void setManip(bool onOff, int meshId);
    void setDynLodType(int switchType);
    void getSimpleMeshIds(int& viewMeshIdx, int& renderMeshIdx) const;
    void getAdvancedDist(int& val1, int& val2, int& val3) const;
    void getAdvancedMeshIds(int& meshIdx1, int& meshIdx2, int& meshIdx3) const;
    void getManip(bool& onOff, int& meshId) const;
    void getDynLodType(int& switchType) const;
    // The script forms of the readers above: the values in the same order.
    QVariantList getSimpleMeshIds() const;
    QVariantList getAdvancedDist() const;
    QVariantList getAdvancedMeshIds() const;
    QVariantList getManip() const;
    int getDynLodType() const;
    int setCurrLodLevel(int lodLevelId);
    void finalizeSettingsChange();
    void activateDynLod(bool onOff);
    // 1 when accepted. Without an interface nothing is shown and the property goes back.
    int openSettingsDialog();

protected slots:
    void levelChanged();
    void manipStarted();
    void manipFinished();
    void activeViewSwitched();
    void renderStarting();
    void renderFinished(bool succeeded);
    void cameraSwitched(KyCamera* camera);
    void cameraAdded(KyCamera* camera);
    void transformedCamera();
    void transformedNode();
    void transformedSkeleton();
    void transformChanged();
    void mrmChanged(int which);

private:
    int applyLevel(int level);
    void applyAndRemember(int level);
    int distanceLevel() const;
    void activate();
    void refresh();
    void followDistance();
    void refreshLevelItems(KyNode* node);
    void applyLevelListEdits();
    void copySettingsToBones();
    void restoreLevelProperty();
    KyMRMMesh* ownMesh() const;

    std::unique_ptr<KyDynLodSettings> m_settings;
    int m_active = 0;
    int m_currentLevel = 0;
    QPointer<KyNode> m_lodNode;
};
