#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

Q_MOC_INCLUDE("base/kyscenedata.h")

// Scene time: signed ticks, 4800 to the second.
typedef qint32 KyTime;

class KyBackdrop;
class KySceneData;
class KyScript;

// The one scene of the application (global kyScene): it owns everything that is posed, animated
// and rendered, keeps the current time and tells the interface when what it draws has changed.
// Only the application object creates it, after its managers exist.
class KYCORE_EXPORT KyScene : public KyBase
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyScene() override;

    // Prepares the new scene: empties it, follows the import manager's imports and makes the
    // backdrop. The import manager must exist.
    void init();

    KyBackdrop* getBackdrop() const;

    // The persistent data items, as references whose definitions follow in the file.
    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public slots:
    KyTime getTime() const;
    void setTime(KyTime time);
    // Between these two, time changes are one edit (an interactive scrub).
    void beginTimeEdit();
    void finishTimeEdit();
    bool isTimeEditing() const;
    KyTime getTimeStep() const;
    void setTimeStep(KyTime step);

    // Brings every node of the scene up to date.
    void update();
    void markChanged();
    bool isChanged() const;
    // Empties the scene; its data items are deleted.
    void clear();

    // 0x60 for no item, 0x52 for a name already taken.
    unsigned int addDataItem(KySceneData* item);
    KySceneData* findDataItem(const QString& name) const;

signals:
    void drawnDataChanged();
    void timeChanging(KyTime time);
    void timeChanged(KyTime time);
    void timeStepChanged(KyTime step);
    void sceneClearStarting();
    void sceneCleared();
    void sceneLoadStarting();
    void sceneLoaded();

private slots:
    void saveState(KyScript& script);

private:
    KyScene();

    struct Private;
    std::unique_ptr<Private> d;
};

KYCORE_EXPORT extern KyScene* kyScene;
