#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "properties/kyproperty.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("properties/kynumericcontroller.h")
Q_MOC_INCLUDE("render/kytexture.h")

class KyNumericController;
class KyTexture;

// The abstract base of the properties whose value is a number. It adds what every numeric value
// shares: the chain of numeric controllers run forwards and backwards, the link that makes one
// property (the slave) answer from another (its master), the clamping switch, an optional texture
// map that may stand in for the value, the axis the value concerns, and their file sections. The
// value, keys and limits belong to the subclasses.
class KYCORE_EXPORT KyNumericProperty : public KyProperty
{
    Q_OBJECT

public:
    enum XYZInterest { NO_INTEREST = 0, X_INTEREST = 1, Y_INTEREST = 2, Z_INTEREST = 3 };
    Q_ENUM(XYZInterest)

    // Bits of the flag word that belong to this level.
    enum NumericFlag : unsigned int {
        XInterestFlag = 0x100,
        YInterestFlag = 0x200,
        ZInterestFlag = 0x400,
        InterestMask = 0x700,
        ClampedFlag = 0x1000,
        MappableFlag = 0x2000,
        MustHaveMapFlag = 0x4000,
        MasterFlag = 0x8000,
    };

    KyNumericProperty();
    KyNumericProperty(const QString& name, bool canAnimate, bool isUserProperty);
    ~KyNumericProperty() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void postLoadFile(const KyInFile* file) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    // The property a slave answers from: its master while it is linked and not the master itself;
    // null otherwise.
    KyNumericProperty* getAnsweringMaster() const;
    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getAttributes(KyPropertySettings& settings) const override;
    void setAttributes(const KyPropertySettings& settings) override;
    // Binds the map, or removes it for null. Not a slot: among overloads the engine hands a
    // script's texture to no pointer but a QObject one, and took the text form instead; the slot
    // of the same name below is the scripts' form.
    void setMap(const KyTexture* map);

public slots:
    bool isNumeric() const override;
    KyPropertyClipboard* copyToClipboard() const override;

    virtual bool isInvalidWithoutMap() const;
    virtual bool isMappable() const;
    virtual bool isMapped() const;
    // The map of a mappable property, else null; the time is not used.
    virtual KyTexture* getMapValue(KyTime tm) const;

    void insertController(KyNumericController* c, int index = -1);

    // Makes this property a slave of master; a link either side had before is dissolved first.
    void linkTo(KyNumericProperty* master);
    void unlink();
    bool isLinked() const;
    bool isMaster() const;
    KyNumericProperty* getLinkProperty() const;

    bool isClamped() const;
    void setIsClamped(bool onOff);

    void setXYZInterest(KyNumericProperty::XYZInterest interest);
    KyNumericProperty::XYZInterest getXYZInterest() const;

    void setIsMappable(bool onOff);
    void setMustHaveMap(bool onOff);
    // A script's texture, or null to remove the map; any other object is refused with a warning.
    void setMap(QObject* map);
    // The texture of an image file; a file that is neither there, nor below a content folder, nor
    // located by the user leaves the map as it is.
    void setMap(const QString& imgFile);
    void clearMap();
    KyTexture* getMapValue() const;

signals:
    void minMaxChanged();
    void clampedChanged(bool onOff);
    void mapChanged();
    void linked();
    void unlinked();

protected:
    // The value through each controller's apply, first to last.
    double applyControllers(KyTime tm, double value, bool local) const;
    // The value through each controller's inverse, last to first.
    double applyControllersInverse(KyTime tm, double value, bool local) const;
    void setNumericFlag(unsigned int flag, bool onOff);

private slots:
    void linkNotify();

private:
    // Forgets this end of the link.
    void clearLink();
    // Dissolves a link whose ends do not agree, after a file is read; true when it did.
    bool dropMismatchedLink();

    struct Private;
    std::unique_ptr<Private> d;
};
