/*
 * Registers element, script and property classes that let tests build, save and reload special
 * cases, and takes saved files apart for checking. Constructors that add default properties also
 * record them in static lists of guarded pointers, so a test can see which ones survive a load.
 * The script and the float property write an extra section after their base class's own. The file
 * helpers work on already walked JSON or on raw little-endian bytes, and one rewrites a file into
 * the layout of an older version.
 */
#include "kyelementtestclasses.h"

#include "base/kytclassfactory.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QJsonArray>
#include <QtCore/QtEndian>

namespace {

// Shared by save and loadSection of the script below; both must use the same number or the code is
// lost on reload.
const short kyTestCodeSection = 0x40;
// The section in which properties of older files kept their group path.
const short kyTestPathSection = 35;

// The file element comes before its forger, so the reader makes the real class.
const KyTClassFactory<KyTestFileElement> kyTestFileElementFactory(KyElementTestIds::fileElement);
const KyTClassFactory<KyTestForgedElement> kyTestForgedElementFactory(KyElementTestIds::fileElement);
const KyTClassFactory<KyTestFigureElement> kyTestFigureElementFactory(KyElementTestIds::figureElement);
const KyTClassFactory<KyTestLongElement> kyTestLongElementFactory(KyElementTestIds::longElement);
const KyTClassFactory<KyTestCodeScript> kyTestCodeScriptFactory(KyElementTestIds::codeScript);
const KyTClassFactory<KyTestPathFloat> kyTestPathFloatFactory(KyElementTestIds::pathFloat);

} // namespace

KyTestFileElement::KyTestFileElement() = default;

// Grows with each element constructed and is not emptied here. An entry turns null when its
// property is deleted.
QList<QPointer<KyFloatProperty>> KyTestFigureElement::made;

KyTestFigureElement::KyTestFigureElement()
{
    for (const char* name : {"Bend", "Twist"}) {
        auto* prop = new KyFloatProperty(QString::fromLatin1(name), true, false, 0.0f);
        addPropertyToList(prop);
        made.append(prop);
    }
}

QList<QPointer<KyFloatProperty>> KyTestLongElement::made;

KyTestLongElement::KyTestLongElement()
{
    // Sixty properties in descending order, P99 to P40, all at -1. The extra P50 after them
    // repeats a name, and its -2 tells the two apart.
    for (int i = 99; i >= 40; --i) {
        made.append(new KyFloatProperty(QStringLiteral("P%1").arg(i), true, false, -1.0f));
        addPropertyToList(made.constLast());
    }
    made.append(new KyFloatProperty(QStringLiteral("P50"), true, false, -2.0f));
    addPropertyToList(made.constLast());
}

void KyTestCodeScript::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyTestCodeSection) {
        KyScript::loadSection(file, sectionId);
        return;
    }
    QString code;
    // A failed read leaves the script's code as it was.
    if (file->readString(code) == 0)
        setCode(code);
}

void KyTestCodeScript::save(KyOutFile* file) const
{
    KyScript::save(file);
    file->writeStringSection(kyTestCodeSection, getCode());
}

KyTestPathFloat::KyTestPathFloat(const QString& name, float value) : KyFloatProperty(name, true, false, value) {}

void KyTestPathFloat::save(KyOutFile* file) const
{
    KyFloatProperty::save(file);
    file->writeStringSection(kyTestPathSection, getPath());
}

// The caller owns the element; the property and the script are handed to it as raw pointers.
std::unique_ptr<KyTestFileElement> kyTestScriptedElement(const char* name, const QString& code)
{
    auto element = std::make_unique<KyTestFileElement>();
    element->setName(name);
    element->addPropertyToList(new KyFloatProperty(QStringLiteral("Bend"), true, false, 0.0f));
    auto* script = new KyTestCodeScript;
    script->setCode(code);
    element->setLoadScript(script);
    return element;
}

QStringList kyTestPropertyNames(const KyElement& element)
{
    QStringList names;
    for (int i = 0; i < element.getNumProperties(); ++i)
        names << element.getProperty(i)->objectName();
    return names;
}

// Definitions sharing the name have their sections joined in file order. An unknown name gives an
// empty list.
QList<QPair<int, QByteArray>> KyElementTestFiles::sectionsNamed(const QJsonObject& walked, const QString& name)
{
    QList<QPair<int, QByteArray>> sections;
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        const QJsonObject object = definition.toObject();
        if (object.value(QStringLiteral("name")).toString() != name)
            continue;
        for (const QJsonValue& section : object.value(QStringLiteral("sections")).toArray()) {
            const QJsonObject entry = section.toObject();
            sections.append({entry.value(QStringLiteral("id")).toInt(),
                             QByteArray::fromHex(entry.value(QStringLiteral("raw")).toString().toLatin1())});
        }
    }
    return sections;
}

QList<int> KyElementTestFiles::ids(const QList<QPair<int, QByteArray>>& sections)
{
    QList<int> ids;
    for (const auto& section : sections)
        ids.append(section.first);
    return ids;
}

QList<int> KyElementTestFiles::pointerIds(const QByteArray& payload)
{
    // A local record: kind 0xF2, the pointer id, the definition number.
    QList<int> ids;
    // Records are 8 bytes with the id at offset 2. A payload of 20 bytes gives two ids; the
    // remaining 4 bytes are ignored.
    for (qsizetype at = 0; at + 8 <= payload.size(); at += 8)
        ids.append(qFromLittleEndian<qint16>(payload.constData() + at + 2));
    return ids;
}

QByteArray KyElementTestFiles::asOlderVersion(const QByteArray& file, unsigned int version)
{
    // Does no range check, so each caller first makes sure that four bytes are left.
    auto u32 = [&file](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    if (file.size() < 12)
        return QByteArray();
    QByteArray out = file.left(12);
    qToLittleEndian<quint32>(version, out.data() + 4);
    // The file information block, up to its end mark.
    qsizetype pos = 12;
    // A length does not count its own four bytes, hence the 4 added at each step.
    while (pos + 4 <= file.size() && u32(pos) != 0xFFFFFFFFu)
        pos += 4 + qsizetype(u32(pos));
    pos += 4;
    out += file.mid(12, pos - 12);
    while (pos + 6 <= file.size()) {
        const quint32 length = u32(pos);
        const qint16 id = qFromLittleEndian<qint16>(file.constData() + pos + 4);
        QByteArray section = file.mid(pos, 4 + qsizetype(length));
        if (id == 0xF0) {
            // Definition: the class identifier's first field is the legacy number; the rest goes.
            QByteArray shorter = section.left(10) + section.mid(22);
            qToLittleEndian<quint32>(length - 12, shorter.data());
            section = shorter;
        }
        out += section;
        // Advances by the length in the source, not by the shortened one.
        pos += 4 + qsizetype(length);
    }
    return out;
}
