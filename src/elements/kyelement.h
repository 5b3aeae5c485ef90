#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kytimerange.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QObjectList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <memory>

Q_MOC_INCLUDE("base/kyelementdata.h")
Q_MOC_INCLUDE("elements/kyelementclipboard.h")
Q_MOC_INCLUDE("general/kyscript.h")
Q_MOC_INCLUDE("properties/kyproperty.h")
Q_MOC_INCLUDE("properties/kypropertygrouptree.h")

class KyElementClipboard;
class KyElementData;
class KyProperty;
class KyPropertyGroupTree;
class KyScript;

// The base of every named thing in a scene that carries properties. An element keeps its
// properties in a list, in the order they were added, and sorts them into the property group tree
// that its whole element hierarchy shares: the tree belongs to the element at the top. Properties
// that belong to no element live in the one default tree.
class KYCORE_EXPORT KyElement : public KyBase
{
    Q_OBJECT
    friend class KyPropertyListUndoItem;
    friend class KyMovePropertyUndoItem;

public:
    // A name that is not null is also the first label.
    explicit KyElement(const QString& name = QString());
    ~KyElement() override;

    void setName(const char* name) override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // Regroups the properties of files that predate the saved tree, runs the load script and has
    // the properties that the file's own ones displaced deleted once the whole file is read.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    QListIterator<KyProperty*> propertyListIterator() const;
    QListIterator<KyElement*> elementChildIterator() const;

    // The tree of properties outside elements; it lives until the program ends.
    static KyPropertyGroupTree* defaultPropertyGroupTree();

public slots:
    // The label without surrounding white space; 0x60 for an empty one.
    virtual unsigned int setLabel(const QString& label);
    virtual void update();
    void clearAnimData(const KyTimeRange& range);
    void clearAllAnimData();

    // Appends the property: 0x60 for null, 0x52 for a name already in the list.
    unsigned int addProperty(KyProperty* prop);
    // Outside an undo hold the property is deleted at once; inside one its undo item keeps it.
    unsigned int removeProperty(KyProperty* prop);
    unsigned int removeProperty(const QString& name);
    // Moves a user property to dest; an error of dest's (0x52) changes neither element.
    unsigned int moveProperty(KyProperty* prop, KyElement* dest);
    // Attaches the item, which the element then owns: 0x60 for an item of another element (0 and
    // no change for one of this element), 0x52 for a name already taken.
    unsigned int addDataItem(KyElementData* item);
    // Detaches the item without deleting it; 0x51 when it is not attached here.
    unsigned int removeDataItem(KyElementData* item);
    // Each property takes the values of the source's property of the same name.
    virtual void copyFrom(const KyElement* source);
    // Owned; replacing it deletes the one before.
    void setLoadScript(KyScript* script);

    QString getLabel() const;
    int getNumProperties() const;
    KyProperty* getProperty(long i) const;
    QObjectList getPropertyList() const;
    // With makeUnique a name in use becomes the first free one of name2, name3, ...
    bool isPropertyNameUnique(QString& name, bool makeUnique = false) const;
    // For scripts: {isUnique, name}, the answer and the name as it stands afterwards.
    QVariantMap isPropertyNameUnique(const QVariant& name, bool makeUnique = false) const;
    // The first property of that object name.
    KyProperty* findProperty(const QString& name) const;
    KyProperty* findPropertyByLabel(const QString& label) const;
    // The tree of the element at the top of this element's hierarchy, made on first use.
    KyPropertyGroupTree* getPropertyGroups();

    int getNumDataItems() const;
    KyElementData* getDataItem(long i) const;
    QObjectList getDataItemList() const;
    bool isDataItemNameUnique(QString& name, bool makeUnique = false) const;
    // For scripts: {isUnique, name}, as for properties.
    QVariantMap isDataItemNameUnique(const QVariant& name, bool makeUnique = false) const;
    // The first item whose object name equals the name exactly.
    KyElementData* findDataItem(const QString& name) const;
    KyScript* getLoadScript() const;
    // A new clipboard of every property's values; the caller owns it.
    virtual KyElementClipboard* copyToClipboard() const;

    int getNumElementChildren() const;
    KyElement* getElementChild(int i) const;
    KyElement* getElementParent() const;

signals:
    void propertyAdded(KyProperty* prop);
    void propertyRemoved(KyProperty* prop);
    void propertyListChanged();
    // Something changed in the tree that this element keeps for its hierarchy.
    void propertyTreeChanged();
    void labelChanged(const QString& newLabel);
    void parentChanged();

protected:
    // Appends the property, adopts it and moves it into this hierarchy's tree under the path it
    // had; for constructors, so nothing is announced or recorded.
    void addPropertyToList(KyProperty* prop);
    // The same for a property of no list yet, which then lies under path as setPath(path) would
    // have put it there first; a property waiting for this hierarchy's tree keeps path for it
    // without passing through the shared tree's groups on the way.
    void addPropertyToList(KyProperty* prop, const QString& path);
    // Moves the properties of this element and of every element below it into tree.
    void regroupProperties(KyPropertyGroupTree* tree);
    void addElementChild(KyElement* child);
    void removeElementChild(KyElement* child);
    // The section of references to the persistent data items, when there is one.
    void saveDataItems(KyOutFile* file) const;

private:
    void setElementParent(KyElement* parent, bool regroup);
    // Whether this element is element or lies above it.
    bool isAtOrAbove(const KyElement* element) const;
    // The list changes the undo items replay: adopting at an index and letting go.
    void attachProperty(KyProperty* prop, qsizetype index);
    KyProperty* detachProperty(qsizetype index);
    // addProperty without an undo item.
    unsigned int appendProperty(KyProperty* prop);
    // Hands a listed property to dest, which must not use its name, without announcing it.
    bool transferProperty(KyProperty* prop, KyElement* dest);
    qsizetype indexOfName(const QString& name) const;
    void takeTree(KyPropertyGroupTree* tree);
    void runLoadScript();

    struct Private;
    std::unique_ptr<Private> d;
};
