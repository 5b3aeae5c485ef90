#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "base/kytimerange.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QObjectList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <memory>

Q_MOC_INCLUDE("base/kypropertysettings.h")
Q_MOC_INCLUDE("properties/kycontroller.h")
Q_MOC_INCLUDE("properties/kypropertyclipboard.h")
Q_MOC_INCLUDE("properties/kypropertygroup.h")

class KyController;
class KyElement;
class KyPropertyClipboard;
class KyPropertyGroup;
class KyPropertyGroupTree;
class KyPropertySettings;

// The abstract base of every adjustable value that a scene element carries. It gives each property
// the same frame: a label, a place in its owner's property group tree, a word of flags, an ordered
// chain of controllers that it owns, the signals editors and the scene listen to, named attributes
// for saving its look, an empty key interface that keyed subclasses fill, and its file sections.
// The value itself, its keys and limits belong to the subclasses.
// The overrides of the key, selection, deletion and editing slots above, as every property with
// keys of its own declares them; KY_KEYED_PROPERTY_SLOTS (properties/kytkeyedstate.h) defines
// them. They are slots through the declarations above, so a class need not declare them again.
#define KY_KEYED_PROPERTY_OVERRIDES \
    void beginEdit() override; \
    void finishEdit() override; \
    void cancelEdit() override; \
    void selectKey(int i, bool onOff) override; \
    int selectKeys(const KyTimeRange& range, bool onOff) override; \
    int selectAllKeys(bool onOff) override; \
    int deleteKeys(int first, int last) override; \
    int deleteSelectedKeys() override; \
    void deleteAllKeys() override; \
    int getNumKeys() const override; \
    KyTimeRange getKeyRange() const override; \
    KyTimeRange getSelectedKeyRange() const override; \
    int getNumSelectedKeys() const override; \
    KyTime getKeyTime(int i) const override; \
    int getKeyIndexRange(const KyTimeRange& range, int& start) const override; \
    bool isKey(KyTime tm, int& index) const override; \
    bool isKeySelected(int i) const override;

class KYCORE_EXPORT KyProperty : public KyBase
{
    Q_OBJECT
    friend class KyElement;
    friend class KyPropertyGroup;
    friend class KyPropertyFrameTest;

public:
    // Bits of the flag word that belong to this level; numeric and float properties own bits 8
    // to 16, and the word is saved whole.
    enum Flag : unsigned int {
        CanAnimateFlag = 0x1,
        UserPropertyFlag = 0x2,
        HiddenFlag = 0x4,
        NotManipulatorFlag = 0x8,
        LockedFlag = 0x10,
        FavoriteFlag = 0x20,
    };

    KyProperty();
    KyProperty(const QString& name, bool canAnimate, bool isUserProperty);
    ~KyProperty() override;

    unsigned long getFlags() const;

    QListIterator<KyController*> controllerListIterator() const;
    // The chain itself, for the evaluation path, which must not copy the list on every value.
    const QList<KyController*>& controllerList() const;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public slots:
    // Editing: one interactive drag of a manipulator is one manipulation of the viewports.
    virtual void beginEdit();
    virtual void finishEdit();
    virtual void cancelEdit();

    // The key interface; a property without keys answers with nothing.
    virtual void selectKey(int i, bool onOff);
    virtual int selectKeys(const KyTimeRange& range, bool onOff);
    virtual int selectAllKeys(bool onOff);
    virtual int deleteKeys(int start, int end);
    virtual int deleteSelectedKeys();
    virtual void deleteAllKeys();
    virtual void copyFrom(KyProperty* prop) = 0;
    virtual void lock(bool onOff);
    virtual void setAttributes(const KyPropertySettings& settings);
    // For scripts, from a settings object (KyPropertySettings) they made or were given.
    void setAttributes(const QVariant& settings);
    virtual bool isNumeric() const = 0;
    virtual int getNumKeys() const;
    virtual KyTimeRange getKeyRange() const;
    virtual KyTimeRange getSelectedKeyRange() const;
    virtual int getNumSelectedKeys() const;
    virtual KyTime getKeyTime(int i) const;
    virtual int getKeyIndexRange(const KyTimeRange& range, int& start) const;
    // For scripts: {count, start}, the number of keys in the range and the index of the first.
    QVariantMap getKeyIndexRange(const KyTimeRange& range) const;
    virtual bool isKey(KyTime tm, int& index) const;
    // For scripts: {isKey, index}, whether a key lies at tm and the index of that key or of the
    // place where one would go.
    QVariantMap isKey(KyTime tm) const;
    virtual bool isKeySelected(int i) const;
    // The class name of the editor widget for this kind of property.
    virtual QString getWidgetClass() const = 0;
    virtual void getAttributes(KyPropertySettings& settings) const;
    // For scripts, into a settings object (KyPropertySettings) they made.
    void getAttributes(const QVariant& settings) const;
    // A new clipboard of this property; the caller owns it.
    virtual KyPropertyClipboard* copyToClipboard() const;

    QString getLabel() const;
    void setLabel(const QString& label);
    bool canAnimate() const;
    void setCanAnimate(bool onOff);
    bool isHidden() const;
    void setHidden(bool onOff);
    bool isUserProperty() const;
    void setIsUserProperty(bool onOff);
    bool isFavorite() const;
    void setIsFavorite(bool onOff);
    bool isManipulator() const;
    void setIsManipulator(bool onOff);
    bool isLocked() const;

    KyElement* getOwner() const;
    KyPropertyGroup* getGroup() const;
    // "/" and the group names from the top down, "/Top/Middle/Group"; "/" without a group.
    QString getPath() const;
    // Moves the property into the group at path of its owner's tree, or of the default tree while
    // it has no owner; the group is made when missing.
    void setPath(const QString& path);

    bool hasKeys() const;
    int getNumKeys(const KyTimeRange& range) const;
    // Deletes the keys inside range; nothing for a property that cannot animate or is locked.
    int deleteKeys(const KyTimeRange& range);
    void selectKey(int i);
    int selectAllKeys();

    int getNumControllers() const;
    KyController* getController(int i) const;
    bool hasControllers() const;
    QObjectList getControllerList() const;
    void removeController(KyController* c);
    void removeController(int index);
    // The first ERC link of the chain whose source is prop; a source property that is deleted
    // takes its link with it.
    void removeController(KyProperty* prop);
    void removeAllControllers();
    bool moveControllerToIndex(int curIdx, int newIdx);
    bool moveControllertoIndex(KyController* c, int newIdx);

signals:
    // The value at the current scene time may have changed.
    void currentValueChanged();
    // Values inside range may have changed; the whole time line for a change not bounded in time.
    void valueChanged(const KyTimeRange& range);
    void labelChanged(const QString& newLabel);
    void hiddenChanged(bool hidden);
    void groupChanged(KyPropertyGroup* newGroup);
    void keySelectionChanged(const KyTimeRange& range);
    void lockStateChanged();
    // First thing in the destructor, while the property is still whole.
    void propertyDeleted(KyProperty* thisProperty);

protected:
    // Replaces the flag word whole, following the scene time as bit 0 says; the file reader's way
    // in.
    virtual void setFlags(unsigned long flags);
    // An index from 0 to the count places the controller there; any other appends it.
    void insertController(KyController* c, int index);
    // Whether some controller's result does not depend on the incoming value, so the chain starts
    // at 0 without computing the property's own value.
    bool replacesValue() const;
    // Told after anything an evaluation looks at has changed: the flag word, the controllers, the
    // link of a numeric property. A class that answers the plain case (no link, no controllers)
    // straight from its own record refreshes what it keeps of these here.
    virtual void evaluationChanged() {}

private slots:
    void updateTime();
    void updateControllerState();

private:
    void setOwner(KyElement* owner);
    void setGroup(KyPropertyGroup* group);
    // A group that goes away while the property is in it leaves the property without a place.
    void forgetGroup(const KyPropertyGroup* group);
    // Into the group of tree at the path of the current group.
    void regroup(KyPropertyGroupTree* tree);
    // Out of any group, to take its place at path once its element's tree is made.
    void waitForTree(const QString& path);
    void followSceneTime(bool follow);
    void setFlag(unsigned int flag, bool onOff);
    // Pushes the state of a KyPropertyAttributeUndoItem::Attribute before it changes.
    void recordAttribute(int attribute);
    void emitControllerChange();

    struct Private;
    std::unique_ptr<Private> d;
};
