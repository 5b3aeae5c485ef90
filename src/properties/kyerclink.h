#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "properties/kynumericcontroller.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("elements/kybone.h")
Q_MOC_INCLUDE("elements/kyskeleton.h")
Q_MOC_INCLUDE("properties/kynumericproperty.h")

class KyBone;
class KyNode;
class KyNumericProperty;
class KyProperty;
class KySkeleton;

// Makes the property whose chain holds it follow another numeric property, the source: the
// incoming value is combined with the source's value (the driving value) by one of six formulas,
// with a multiplier (the scalar, used by the delta formula only) and a constant (the addend).
//
// A source on a bone or skeleton of a figure that follows another figure is followed there: with
// auto override on, the link reads the counterpart of the source on the followed bone or figure
// (the current property) and hides the source in the interface meanwhile. Local evaluation always
// reads the source itself.
class KYCORE_EXPORT KyERCLink : public KyNumericController
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(bool autoOverride READ autoOverride WRITE setAutoOverride)
    Q_PROPERTY(double scalar READ getScalar WRITE setScalar)
    Q_PROPERTY(double addend READ getAddend WRITE setAddend)
    Q_PROPERTY(ERCType type READ getType WRITE setType)

public:
    // Output for input x, driving value s, scalar k and addend a. Any other number passes the
    // input through both ways.
    enum ERCType : int {
        ERCDeltaAdd = 0,    // x + s·k + a
        ERCDivideInto = 1,  // s / x + a
        ERCDivideBy = 2,    // x / s + a
        ERCMultiply = 3,    // s · x + a
        ERCSubtract = 4,    // x − s + a
        ERCAdd = 5,         // x + s + a
    };
    Q_ENUM(ERCType)

    // Inactive and without source: the form a native file is read into.
    Q_INVOKABLE KyERCLink();
    KyERCLink(KyNumericProperty* prop, double scalar, double addend);
    KyERCLink(ERCType type, KyNumericProperty* prop, double scalar, double addend);
    ~KyERCLink() override;

    // The private slots of the scene clear would hide the toolkit's own switch.
    using QObject::blockSignals;

    ERCType getType() const;
    void setType(ERCType type);
    double getScalar() const;
    void setScalar(double scalar);
    double getAddend() const;
    void setAddend(double addend);
    // A flag for the interface and scripts: evaluation does not look at it.
    bool isActive() const;
    void setActive(bool onOff);
    bool autoOverride() const;
    void setAutoOverride(bool onOff);

    // The driving value at tm: the source's value for local evaluation, the current property's
    // otherwise, with their own controllers; 0 without a usable property. Chains deeper than the
    // links can sensibly nest are taken for loops: the link past the limit drives with 0 and every
    // link on the way warns once.
    double evaluate(KyTime tm, bool local) const;

    QString description() const override;

    // A delta link from source on target at index; null for a missing property and for a link
    // that would close a loop.
    static KyERCLink* createErcLink(KyNumericProperty* source, KyNumericProperty* target, int index);
    // Whether target following source would close a loop: source is target, or target already
    // drives source, directly or through other links and property links.
    static bool testCircularLink(KyNumericProperty* source, KyNumericProperty* target);

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

public slots:
    double apply(double val, KyTime tm, bool local) override;
    double applyInverse(double val, KyTime tm, bool local) override;
    QString getWidgetClass() const override;

    KyNumericProperty* getCurrentProperty() const;
    KyNumericProperty* getProperty() const;
    void setProperty(KyNumericProperty* prop);
    // Whether prop is the source. Also asked while prop is being destroyed, when it is no longer
    // a numeric property and getProperty() must not be used on it.
    bool hasSource(const KyProperty* prop) const;

private slots:
    void changeFollowBone(KyBone* bone);
    void changeFollowTarget(KySkeleton* skeleton);
    void blockSignals();
    void unblockSignals();
    void removeSource();
    void removeProp();
    // Passes on a change of the current property; a change that comes round a loop of links
    // again is not passed on a second time.
    void currentPropertyChanged();

private:
    // Follows the bone or skeleton the source belongs to; true when a current property was
    // chosen.
    bool setUpFollowing();
    void changeFollowNode(KyNode* node);
    void setProp(KyNumericProperty* prop);
    void connectToScene();
    // Copies the source and the current property as the weak pointers hold them.
    void mirror();

    // What every evaluation reads lives in the object itself, beside its table of virtual
    // functions, rather than in the private record: figures evaluate chains of links for their
    // dials on every frame, and a second record would cost a cache miss on every link.
    struct Evaluation
    {
        KyNumericProperty* source = nullptr;
        KyNumericProperty* current = nullptr;
        double scalar = 1.0;
        double addend = 0.0;
        int type = ERCDeltaAdd;
        // What kind of value the source and the current property give: none, int or float.
        int sourceKind = 0;
        int currentKind = 0;
    };
    Evaluation m_eval;

    struct Private;
    std::unique_ptr<Private> d;
};
