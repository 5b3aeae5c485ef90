#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "base/kytimerange.h"
#include "properties/kyproperty.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;
class KyNodeKeyArray;

// An animatable reference to a scene node: a default node and keys, each holding from its time
// up to the next key; before the first key the default applies. A list of excluded nodes tells
// the node choosers what to leave out; the property itself takes any node. It does not own the
// nodes; a node that is deleted leaves null references behind, never dangling ones.
class KYCORE_EXPORT KyNodeProperty : public KyProperty
{
    Q_OBJECT
    friend class KyNodePropertyValChangeUndoItem;

public:
    Q_INVOKABLE KyNodeProperty();
    KyNodeProperty(const QString& name, bool canAnimate, bool isUserProperty);
    ~KyNodeProperty() override;

    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public:
    KY_KEYED_PROPERTY_OVERRIDES

public slots:
    void copyFrom(KyProperty* src) override;
    bool isNumeric() const override;
    QString getWidgetClass() const override;
    KyPropertyClipboard* copyToClipboard() const override;

    virtual void setDefaultValue(KyNode* node);
    virtual void setValue(KyTime tm, KyNode* node);
    // At the scene's current time.
    virtual void setValue(KyNode* node);
    virtual void setKeyValue(int i, KyNode* node);
    virtual void exclude(const KyNode* node);

    KyNode* getValue() const;
    KyNode* getValue(KyTime tm) const;
    KyNode* getDefaultValue() const;
    KyNode* getKeyValue(int i) const;
    bool isExcluded(const KyNode* node) const;

signals:
    // Never emitted at this level; the skeleton property announces its changes with its own.
    void aboutToChange();

private slots:
    void nodeDestroyed();

private:
    // Listens for the end of a node it refers to, once per node.
    void watch(KyNode* node);
    void watchAll();
    void finishKeyRead();
    void evaluationChanged() override;

    // The undo snapshot's way to this property's own data.
    const KyNodeKeyArray& getKeyArray() const;
    // Exchanges the default node and the keys with the given ones.
    void exchangeCurve(QPointer<KyNode>& defaultNode, KyNodeKeyArray& keys);

    struct Private;
    std::unique_ptr<Private> d;
};
