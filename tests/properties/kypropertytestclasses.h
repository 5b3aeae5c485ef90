#pragma once

// Concrete classes of the property frame for the tests, the door to its private operations, and
// the writing and reading of small native files.

#include "base/kyrefcounteditem.h"
#include "base/kytsharedpointer.h"
#include "elements/kyelement.h"
#include "properties/kyproperty.h"
#include "properties/kymulticontroller.h"
#include "properties/kynumericcontroller.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <ostream>

class KyPropertyGroup;
class KyPropertyGroupTree;

// A property whose keys are a count the test sets. It counts how often the base asks for a key
// range and records the key deletions the base asks of it.
class KyTestProperty : public KyProperty
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestProperty();
    KyTestProperty(const QString& name, bool canAnimate, bool isUserProperty);
    ~KyTestProperty() override;

    using KyProperty::deleteKeys;
    using KyProperty::getNumKeys;
    using KyProperty::insertController;
    using KyProperty::replacesValue;
    using KyProperty::setFlags;

    int keys = 0;
    mutable int keyRangeRequests = 0;
    QList<QPair<int, int>> deletions;
    // Written after the base's sections: a group path as section 35, and a section 36 that names
    // exactly these objects.
    QString pathSection;
    QList<const KyBase*> controllerSection;

    void copyFrom(KyProperty*) override {}
    bool isNumeric() const override { return false; }
    QString getWidgetClass() const override { return QStringLiteral("KyTestPropertyWgt"); }
    int getNumKeys() const override { return keys; }
    int getKeyIndexRange(const KyTimeRange& range, int& start) const override;
    int deleteKeys(int start, int end) override;
    void save(KyOutFile* file) const override;
};

// Adds a constant to the incoming value.
class KyTestAddController : public KyNumericController
{
    Q_OBJECT
public:
    explicit KyTestAddController(double addend = 0);
    double addend;
    double apply(double val, KyTime, bool) override { return val + addend; }
    QString description() const override { return QStringLiteral("Add"); }
    QString getWidgetClass() const override { return QString(); }
};

// Hands out fixed component values and remembers the time it was asked for.
class KyTestMultiController : public KyMultiController
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestMultiController();
    QList<double> values;
    KyTime askedAt = -1;
    double getValue(int component, KyTime tm) override;
    QString description() const override { return QStringLiteral("Test Multi"); }
};

class KyTestElement : public KyElement
{
    Q_OBJECT
public:
    explicit KyTestElement(const QString& name = QString());
    using KyElement::addElementChild;
    using KyElement::addPropertyToList;
    using KyElement::regroupProperties;
    using KyElement::removeElementChild;
};

// Writes exactly the sections it is given. Its subclasses carry the class identifiers of the
// group and the tree, so that a file names a real group or tree with whatever sections the test
// forges, damaged ones included.
class KyTestForger : public KyBase
{
    Q_OBJECT
public:
    struct Section
    {
        short id;
        QList<const KyBase*> pointers;
        int boolValue = -1;
    };
    QList<Section> sections;
    void save(KyOutFile* file) const override;
};

class KyTestForgedGroup : public KyTestForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestForgedGroup() = default;
};

class KyTestForgedTree : public KyTestForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestForgedTree() = default;
};

// The object a file is written from and read into: one section of references to the objects of
// the file. What comes back is owned by the root: as the read ends, the root takes those that
// nothing else took, as their parent or, for shared items, with a reference of its own, so that a
// read that fails leaves them to the root too.
class KyTestFileRoot : public KyBase
{
    Q_OBJECT
public:
    KyTestFileRoot() = default;
    ~KyTestFileRoot() override;
    QList<const KyBase*> toWrite;
    QList<KyBase*> read;
    // Deleted by the root: everything read, unless taken away.
    QList<KyBase*> owned;

    template <typename T>
    T* readAt(int i) const
    {
        return qobject_cast<T*>(read.value(i));
    }

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

private:
    void takeLoose();
    QList<KyTSharedPointer<KyRefCountedItem>> shared;
};

// The private operations of the property frame that the tests drive directly.
class KyPropertyFrameTest
{
public:
    static KyPropertyGroup* group(KyPropertyGroupTree* tree, const QString& path);
    static void setGroup(KyProperty* prop, KyPropertyGroup* group);
    static void regroup(KyProperty* prop, KyPropertyGroupTree* tree);
    static bool movePropertyToIndex(KyPropertyGroup* group, int cur, int newIndex);
    static void addProperty(KyPropertyGroup* group, KyProperty* prop);
    static void removeProperty(KyPropertyGroup* group, KyProperty* prop);
    static void removeChild(KyPropertyGroup* parent, KyPropertyGroup* child);
};

// Failures print texts as text.
void PrintTo(const QString& text, std::ostream* os);

// The native files of the tests.
namespace KyPropertyTestFiles {
QString path(const QString& name);
unsigned int write(const QString& file, const QList<const KyBase*>& objects);
unsigned int read(const QString& file, KyTestFileRoot& root);
// Writes the objects to the file of that name and reads it back into root; the first failure.
unsigned int roundTrip(const QString& name, const QList<const KyBase*>& objects, KyTestFileRoot& root);
// The file as python3's struct module walks it (the walker of the file-format tests); empty on a
// fault, with the walker's message in error.
QJsonObject walk(const QString& file, QString* error);
// The section ids of each definition of the class with that legacy number, in file order.
QList<QList<int>> sectionsOfClass(const QJsonObject& walked, unsigned int legacyId);
} // namespace KyPropertyTestFiles
