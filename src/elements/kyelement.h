#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("base/kyelementdata.h")
Q_MOC_INCLUDE("properties/kyproperty.h")
Q_MOC_INCLUDE("properties/kypropertygrouptree.h")

class KyElementData;
class KyProperty;
class KyPropertyGroupTree;

// The base of every named thing in a scene that carries properties. An element keeps its
// properties in a list, in the order they were added, and sorts them into the property group tree
// that its whole element hierarchy shares: the tree belongs to the element at the top. Properties
// that belong to no element live in the one default tree.
class KYCORE_EXPORT KyElement : public KyBase
{
    Q_OBJECT
public:
    // A name that is not null is also the first label.
    explicit KyElement(const QString& name = QString());
    ~KyElement() override;

    void setName(const char* name) override;

    // The persistent data items, as references whose definitions follow in the file.
    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    // The tree of properties outside elements; it lives until the program ends.
    static KyPropertyGroupTree* defaultPropertyGroupTree();

public slots:
    // The label without surrounding white space; 0x60 for an empty one.
    virtual unsigned int setLabel(const QString& label);
    QString getLabel() const;

    // Gives the property back to the caller, in the default tree; 0x51 when it is not listed.
    unsigned int removeProperty(KyProperty* prop);
    int getNumProperties() const;
    KyProperty* getProperty(long i) const;
    // The first property of that object name.
    KyProperty* findProperty(const QString& name) const;
    // The tree of the element at the top of this element's hierarchy, made on first use.
    KyPropertyGroupTree* getPropertyGroups();

    // Attaches the item, which the element then owns: 0x60 for an item of another element (0 and
    // no change for one of this element), 0x52 for a name already taken.
    unsigned int addDataItem(KyElementData* item);
    // The first item whose object name equals the name exactly.
    KyElementData* findDataItem(const QString& name) const;

    int getNumElementChildren() const;
    KyElement* getElementChild(int i) const;
    KyElement* getElementParent() const;

signals:
    // Something changed in the tree that this element keeps for its hierarchy.
    void propertyTreeChanged();
    void labelChanged(const QString& newLabel);
    void parentChanged();

protected:
    // Appends the property, adopts it and moves it into this hierarchy's tree under the path it
    // had.
    void addPropertyToList(KyProperty* prop);
    // Moves the properties of this element and of every element below it into tree.
    void regroupProperties(KyPropertyGroupTree* tree);
    void addElementChild(KyElement* child);
    void removeElementChild(KyElement* child);

private:
    void setElementParent(KyElement* parent, bool regroup);

    struct Private;
    std::unique_ptr<Private> d;
};
