#include "kypropertytestclasses.h"

#include "base/kytclassfactory.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "kytesthome.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

namespace {

const KyTClassFactory<KyTestProperty> kyTestPropertyFactory(
    KyGUID::fromCString("6a0c2f1e-3b7d-4c55-9e21-70d4b1c9a801"));
const KyTClassFactory<KyTestMultiController> kyTestMultiControllerFactory(
    KyGUID::fromCString("6a0c2f1e-3b7d-4c55-9e21-70d4b1c9a802"));
// Under the identifiers of the group and the tree: the built-in factories come first, so a file
// written from these makes real groups and trees.
const KyTClassFactory<KyTestForgedGroup> kyTestForgedGroupFactory(526);
const KyTClassFactory<KyTestForgedTree> kyTestForgedTreeFactory(527);

// Shared by save, loadSection and setPointer, which must agree on it; the root ignores pointers
// from any other section.
const short kyTestFileRootSection = 100;

} // namespace

KyTestProperty::KyTestProperty() = default;

KyTestProperty::KyTestProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : KyProperty(name, canAnimate, isUserProperty)
{
}

KyTestProperty::~KyTestProperty() = default;

// The requested range is ignored: the answer is the count the test put in keys, starting at 0, and
// each request is counted.
int KyTestProperty::getKeyIndexRange(const KyTimeRange&, int& start) const
{
    ++keyRangeRequests;
    start = 0;
    return keys;
}

// Only records the call and leaves keys as it is. Both ends are inclusive, so start 2 and end 4
// report 3 deleted keys.
int KyTestProperty::deleteKeys(int start, int end)
{
    deletions.append({start, end});
    return end - start + 1;
}

void KyTestProperty::save(KyOutFile* file) const
{
    KyProperty::save(file);
    // The test is for null, not for empty, so an empty but non-null string still writes section
    // 35.
    if (!pathSection.isNull())
        file->writeStringSection(35, pathSection);
    if (!controllerSection.isEmpty()) {
        file->startSection(36);
        for (const KyBase* object : controllerSection)
            file->writePointer(object, 0);
        file->endSection();
    }
}

KyTestAddController::KyTestAddController(double value)
    : KyNumericController(ModifyValue)
    , addend(value)
{
}

KyTestMultiController::KyTestMultiController() = default;

double KyTestMultiController::getValue(int component, KyTime tm)
{
    // Only the time of the latest call is kept.
    askedAt = tm;
    return values.value(component);
}

KyTestElement::KyTestElement(const QString& name) : KyElement(name) {}

void KyTestForger::save(KyOutFile* file) const
{
    for (const Section& section : sections) {
        // A negative boolValue marks a pointer section. With 0 or more a bool section is written,
        // 0 meaning false, and any pointers in the entry are left out.
        if (section.boolValue >= 0) {
            file->writeBoolSection(section.id, section.boolValue != 0);
            continue;
        }
        file->startSection(section.id);
        for (const KyBase* object : section.pointers)
            file->writePointer(object, 0);
        file->endSection();
    }
}

// What the root owns may own one another (a figure frees the welds read into it): each is
// deleted only while it still exists.
KyTestFileRoot::~KyTestFileRoot()
{
    // Every QPointer must exist before anything is released. It turns null when its object dies,
    // so whatever an earlier step freed is then deleted as null, which does nothing.
    QList<QPointer<KyBase>> alive;
    for (KyBase* object : std::as_const(owned))
        alive.append(QPointer<KyBase>(object));
    // Its references go first, so that a shared item nobody else holds goes with them.
    shared.clear();
    for (const QPointer<KyBase>& object : std::as_const(alive))
        delete object.data();
}

void KyTestFileRoot::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyTestFileRootSection) {
        // The body is empty because the call does the work; the first nonzero result ends the
        // loop, so the section may hold any number of pointers.
        while (file->readPointer() == 0) {
        }
    }
}

void KyTestFileRoot::setPointer(const KyInFile* file, short sectionId, short, KyBase* target)
{
    if (sectionId != kyTestFileRootSection)
        return;
    // read keeps every pointer in arrival order, null and repeated ones included, while owned
    // holds each object once so that takeLoose handles it once.
    read.append(target);
    if (target && !owned.contains(target))
        owned.append(target);
    // This runs for each pointer, and without the unique connection takeLoose would be called once
    // per pointer. Unique connections need a member function as slot; a lambda would not do.
    if (file)
        connect(const_cast<KyInFile*>(file), &KyInFile::readFinished, this, &KyTestFileRoot::takeLoose,
                Qt::UniqueConnection);
}

void KyTestFileRoot::takeLoose()
{
    for (KyBase* object : std::as_const(owned)) {
        if (KyInFile::isTaken(object))
            continue;
        // A counted item is held through a shared pointer, because a QObject parent would delete
        // it without regard to its count.
        if (auto* item = dynamic_cast<KyRefCountedItem*>(object))
            shared.append(KyTSharedPointer<KyRefCountedItem>(item));
        else
            object->setParent(this);
    }
}

void KyTestFileRoot::save(KyOutFile* file) const
{
    file->startSection(kyTestFileRootSection);
    for (const KyBase* object : toWrite)
        file->writePointer(object, 0);
    file->endSection();
}

KyPropertyGroup* KyPropertyFrameTest::group(KyPropertyGroupTree* tree, const QString& path)
{
    return tree->getPropertyGroup(path);
}

void KyPropertyFrameTest::setGroup(KyProperty* prop, KyPropertyGroup* group)
{
    prop->setGroup(group);
}

void KyPropertyFrameTest::regroup(KyProperty* prop, KyPropertyGroupTree* tree)
{
    prop->regroup(tree);
}

bool KyPropertyFrameTest::movePropertyToIndex(KyPropertyGroup* group, int cur, int newIndex)
{
    return group->movePropertyToIndex(cur, newIndex);
}

void KyPropertyFrameTest::addProperty(KyPropertyGroup* group, KyProperty* prop)
{
    group->addProperty(prop);
}

void KyPropertyFrameTest::removeProperty(KyPropertyGroup* group, KyProperty* prop)
{
    group->removeProperty(prop);
}

void KyPropertyFrameTest::removeChild(KyPropertyGroup* parent, KyPropertyGroup* child)
{
    parent->removeChild(child);
}

// gtest finds this overload by argument lookup when it prints a failed comparison; the quotes make
// empty text and outer blanks visible.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

QString KyPropertyTestFiles::path(const QString& name)
{
    return KyTestHome::path() + QStringLiteral("/files/") + name;
}

unsigned int KyPropertyTestFiles::write(const QString& file, const QList<const KyBase*>& objects)
{
    // The directory may not exist yet, and mkpath also succeeds when it does.
    QDir().mkpath(QFileInfo(file).absolutePath());
    KyTestFileRoot root;
    root.toWrite = objects;
    KyOutFile out(file, QStringLiteral("Scene"), QString());
    unsigned int result = out.open(true);
    if (result == 0)
        result = out.write(&root);
    out.close();
    // Asked only after close. A file that was not committed gives 0x62 whatever code the earlier
    // steps returned; otherwise their result is passed on.
    return out.isCommitted() ? result : 0x62u;
}

// What is read belongs to the caller's root, so the objects must not be used once it is destroyed.
unsigned int KyPropertyTestFiles::read(const QString& file, KyTestFileRoot& root)
{
    KyInFile in(file);
    unsigned int result = in.open();
    if (result == 0)
        result = in.read(&root, false);
    in.close();
    return result;
}

unsigned int KyPropertyTestFiles::roundTrip(const QString& name, const QList<const KyBase*>& objects,
                                            KyTestFileRoot& root)
{
    const QString file = path(name);
    const unsigned int written = write(file, objects);
    // If writing fails, its code is returned and root is left untouched. A nonzero code alone does
    // not tell which of the two steps failed.
    return written != 0 ? written : read(file, root);
}

QJsonObject KyPropertyTestFiles::walk(const QString& file, QString* error)
{
    QProcess python;
    // The environment variable KY_PROPERTY_WALKER must hold the path of the walker script.
    python.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KY_PROPERTY_WALKER"), file});
    python.waitForFinished(60000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QList<QList<int>> KyPropertyTestFiles::sectionsOfClass(const QJsonObject& walked, unsigned int legacyId)
{
    // A legacy number is the first field of an identifier whose other fields are zero.
    QByteArray id(16, '\0');
    // Lowest byte first: 526 is 0x20e, stored as 0e 02 00 00, so the text is "0e020000" followed
    // by 24 zeros.
    for (int i = 0; i < 4; ++i)
        id[i] = char((legacyId >> (8 * i)) & 0xff);
    const QString hex = QString::fromLatin1(id.toHex());
    QList<QList<int>> result;
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        const QJsonObject object = definition.toObject();
        if (object.value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString() != hex)
            continue;
        QList<int> ids;
        for (const QJsonValue& section : object.value(QStringLiteral("sections")).toArray())
            ids.append(section.toObject().value(QStringLiteral("id")).toInt());
        // A definition without sections still adds an empty list, so the length of the result is
        // the number of definitions of that class.
        result.append(ids);
    }
    return result;
}
