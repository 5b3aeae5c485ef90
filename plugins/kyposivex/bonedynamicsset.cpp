/*
 * Reads stiffness rules for bones from an XML file and answers which stiffness a bone label gets.
 * A static reload creates the single store on first use and later refills the same object, so a
 * pointer from instance stays good across reloads. Loading parses into a shared document, copies
 * what it needs into entries and empties the document again. Lookups then work on the entries
 * alone, in file order.
 */
#include "bonedynamicsset.h"

#include "base/kyapp.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <cmath>
#include <memory>

namespace {

// A static inside the function is built on the first call, so no other static's start-up order
// matters.
std::unique_ptr<BoneDynamicsSet>& kyStore()
{
    static std::unique_ptr<BoneDynamicsSet> store;
    return store;
}

// The value of an element: the text of its first child when that is a text node.
QString kyElementText(const QDomElement& element)
{
    const QDomNode first = element.firstChild();
    return first.isText() ? first.toText().data() : QString();
}

// The pattern may match anywhere in the label: "sh*n" fits "lShin". A pattern that gives no valid
// expression matches nothing.
bool kyPatternMatches(const QString& pattern, const QString& label)
{
    const QRegularExpression expression(
        QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion),
        QRegularExpression::CaseInsensitiveOption);
    return expression.isValid() && expression.match(label).hasMatch();
}

} // namespace

BoneDynamicsSet::BoneDynamicsSet() = default;

BoneDynamicsSet::~BoneDynamicsSet() = default;

BoneDynamicsSet* BoneDynamicsSet::instance()
{
    return kyStore().get();
}

bool BoneDynamicsSet::reload(const QString& name, bool relative)
{
    if (!kyStore())
        kyStore() = std::make_unique<BoneDynamicsSet>();
    BoneDynamicsSet* store = kyStore().get();
    // Entries go before the file is opened, so a failed load cannot leave the rules of the
    // previous file in force.
    store->clear();
    if (relative) {
        store->m_fileName = name;
        store->m_fullPath = posivexFolder() + name;
    } else {
        // The file name keeps its former value here; just the full path changes.
        store->m_fullPath = name;
    }
    return store->load();
}

QString BoneDynamicsSet::posivexFolder()
{
    return (kyApp ? kyApp->getPluginsPath() : QString()) + QStringLiteral("/Posivex/");
}

QDomDocument& BoneDynamicsSet::sharedDocument()
{
    static QDomDocument document;
    return document;
}

bool BoneDynamicsSet::load()
{
    if (m_fullPath.isEmpty())
        return false;
    QFile file(m_fullPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument& document = sharedDocument();
    if (!document.setContent(&file)) {
        document.clear();
        return false;
    }
    // Old entries are dropped once the new document has parsed, which keeps them when load is
    // called directly and fails.
    clear();
    const QDomElement root = document.documentElement();
    const QDomElement version = root.firstChildElement(QStringLiteral("version"));
    if (!version.isNull())
        m_version = kyElementText(version);
    // A file without this element leaves the default stiffness as it stood, also one set by an
    // earlier file.
    const QDomElement defaultStiffness = root.firstChildElement(QStringLiteral("def_stiff"));
    if (!defaultStiffness.isNull())
        m_defaultStiffness = leadingNumber(kyElementText(defaultStiffness));
    for (QDomElement item = root.firstChildElement(QStringLiteral("dynamics_data")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("dynamics_data"))) {
        BoneDynamicsData entry;
        const QDomElement baseName = item.firstChildElement(QStringLiteral("base_name"));
        if (!baseName.isNull())
            entry.baseName = kyElementText(baseName);
        const QDomElement patterns = item.firstChildElement(QStringLiteral("reg_exp"));
        // An entry without a reg_exp element gives a null element here, whose child is null too,
        // so the loop ends at once.
        for (QDomElement pattern = patterns.firstChildElement(QStringLiteral("exprn")); !pattern.isNull();
             pattern = pattern.nextSiblingElement(QStringLiteral("exprn")))
            entry.patterns.append(kyElementText(pattern));
        const QDomElement stiffness = item.firstChildElement(QStringLiteral("stiffness"));
        if (!stiffness.isNull()) {
            entry.stiffness = leadingNumber(kyElementText(stiffness));
            entry.hasStiffness = true;
        }
        m_entries.append(entry);
    }
    // The document is static, so its tree would stay in memory until the next load.
    document.clear();
    return true;
}

float BoneDynamicsSet::stiffnessFor(const QString& label) const
{
    for (const BoneDynamicsData& entry : m_entries) {
        // Every string contains the empty one, so an empty base name has to be excluded or its
        // entry would fit all labels.
        bool fits = !entry.baseName.isEmpty() && label.contains(entry.baseName, Qt::CaseInsensitive);
        for (int i = 0; !fits && i < entry.patterns.size(); ++i)
            fits = !entry.patterns.at(i).isEmpty() && kyPatternMatches(entry.patterns.at(i), label);
        if (fits)
            return entry.hasStiffness ? entry.stiffness : m_defaultStiffness;
    }
    return m_defaultStiffness;
}

float BoneDynamicsSet::storeStiffnessFor(const QString& label)
{
    const BoneDynamicsSet* store = instance();
    return store ? store->stiffnessFor(label) : initialDefaultStiffness;
}

QString BoneDynamicsSet::getVersion() const
{
    return m_version;
}

QString BoneDynamicsSet::getFileName() const
{
    return m_fileName;
}

QString BoneDynamicsSet::getFullPath() const
{
    return m_fullPath;
}

void BoneDynamicsSet::setFullPath(const QString& path)
{
    m_fullPath = path;
}

float BoneDynamicsSet::getDefaultStiffness() const
{
    return m_defaultStiffness;
}

const QList<BoneDynamicsData>& BoneDynamicsSet::getEntries() const
{
    return m_entries;
}

// The version, the names and the default stiffness stay; load relies on this when a file does not
// state them.
void BoneDynamicsSet::clear()
{
    m_entries.clear();
}

float BoneDynamicsSet::leadingNumber(const QString& text)
{
    // Accepts leading blanks, a sign, digits with or without a point, and an exponent with digits.
    // "12.5abc" gives 12.5, ".5" gives 0.5 and "1e" gives 1.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0f;
    const float value = match.captured(0).trimmed().toFloat();
    // A number too large for a float, such as "1e50", ends as 0 and not as infinity.
    return std::isfinite(value) ? value : 0.0f;
}
