/*
 * Writes a preset script that recreates chosen scene elements and sets their properties.
 * getPreIOErrorString() collects the elements and their class names, and write() turns them into
 * script text, so it must run first. The Kind supplies the names and library pieces that vary
 * between presets, while virtual methods let a subclass add its own code.
 */
#include "kyscenepresetfilter.h"

#include "kypresetgenerator.h"
#include "kypresetlibrary.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "elements/kyelement.h"
#include "elements/kyscene.h"
#include "general/kyscript.h"
#include "properties/kynumericproperty.h"

#include <algorithm>

struct KyScenePresetFilter::Private
{
    // The two references come first because the constructor fills them by position. Both are
    // borrowed, so the Kind and the Shared must outlive the filter.
    const Kind& kind;
    Shared& shared;
    bool currentFrameOnly = true;
    QList<KyElement*> items;
    // Distinct class names in order of first appearance; their number decides whether the script
    // needs a switch.
    QStringList classNames;
};

KyScenePresetFilter::KyScenePresetFilter(const QString& description, const Kind& kind, Shared& shared)
    : KySaveFilter(description), d(new Private{kind, shared})
{
}

KyScenePresetFilter::~KyScenePresetFilter() = default;

// Leaves the settings untouched: the choices come from the application settings through
// readFlags().
void KyScenePresetFilter::getDefaultOptions(KyFileIOSettings&) const
{
}

// Drops a trailing number in parentheses: "Lamp (2)" becomes "Lamp", while "Lamp (a)" is returned
// unchanged.
QString KyScenePresetFilter::trimmedLabel(const QString& label)
{
    if (!label.endsWith(QLatin1Char(')')))
        return label;
    const int open = label.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return label;
    for (int i = open + 1; i < label.size() - 1; ++i) {
        // isDigit() also accepts digits of other scripts, so the code limit keeps this to 0 to 9.
        if (!label.at(i).isDigit() || label.at(i).unicode() > 127)
            return label;
    }
    QString trimmed = label.left(open);
    if (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return trimmed;
}

// Both outputs get their defaults first, so they are set even without a settings manager. The
// pushed path must be popped again, or later reads would look inside this group.
void KyScenePresetFilter::readFlags(const char* group, bool saveAllDefault, bool& saveAll, bool& currentFrameOnly)
{
    saveAll = saveAllDefault;
    currentFrameOnly = true;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QString::fromLatin1(group));
        saveAll = settings->getBoolValue(QStringLiteral("SaveAll"), saveAllDefault);
        currentFrameOnly = settings->getBoolValue(QStringLiteral("SaveCurFrame"), true);
        settings->popPath();
    }
}

// A null string means that the class has no creation code of its own. The callers test isNull(),
// so an override that returns an empty but non-null string still replaces the standard code.
QString KyScenePresetFilter::ownCreation(const QString&, bool) const
{
    return QString();
}

bool KyScenePresetFilter::writesReport(const QStringList& classNames) const
{
    return classNames.size() > 1;
}

QString KyScenePresetFilter::entryPrelude(const KyElement*) const
{
    return QString();
}

QStringList KyScenePresetFilter::propertyPrelude(const KyProperty*) const
{
    return {};
}

// A null result means that the export may go on. The lists are rebuilt on each successful pass, so
// a second export does not repeat the elements of the first.
QString KyScenePresetFilter::getPreIOErrorString()
{
    if (sceneCount() < 1)
        return emptySceneText();
    d->items.clear();
    d->classNames.clear();
    bool saveAll = true;
    bool currentFrameOnly = true;
    readFlags(d->kind.group, true, saveAll, currentFrameOnly);
    for (KyElement* item : sceneItems(saveAll)) {
        d->items << item;
        const QString className = QString::fromLatin1(item->metaObject()->className());
        if (!d->classNames.contains(className))
            d->classNames << className;
    }
    return QString();
}

// Script text that tries to construct the class. If that throws, the script notes the class name
// in m_aMissingClasses and leaves m_oElement undefined instead of stopping. The depth is 2 tabs
// for a lone class and 4 inside a switch case.
QString KyScenePresetFilter::guarded(const QString& className, int tabs) const
{
    const QString t(tabs, QLatin1Char('\t'));
    return QStringLiteral("%1try{\n%1\tm_oElement = new %2;\n%1}\n%1catch( e ){\n"
                          "%1\tm_aMissingClasses = addToArray( m_aMissingClasses, %3 );\n%1\tm_oElement = undefined;\n%1}\n")
        .arg(t, className, KyApp::scriptLiteral(className));
}

// With a single class the creation code stands alone; otherwise a switch on the entry's class gets
// one case per class. In both forms the order of choice is the subclass's own code, then a bare
// new for plain classes, then the guarded form.
void KyScenePresetFilter::addCreation(KyScript& script) const
{
    const Kind& kind = d->kind;
    if (d->classNames.size() == 1) {
        const QString& className = d->classNames.first();
        const QString own = ownCreation(className, false);
        if (!own.isNull())
            script.addCode(own);
        else if (kind.plainClasses.contains(className))
            script.addLine(QStringLiteral("\t\tm_oElement = new %1;").arg(className));
        else
            script.addCode(guarded(className, 2));
        return;
    }
    script.addLine(QStringLiteral("\t\tswitch( %1 ){").arg(QString::fromLatin1(kind.entryClass)));
    for (const QString& className : d->classNames) {
        const QString own = ownCreation(className, true);
        if (!own.isNull())
            script.addCode(own);
        else if (kind.plainClasses.contains(className))
            script.addCode(QStringLiteral("\t\t\tcase %1:\n\t\t\t\tm_oElement = new %2;\n\t\t\t\tbreak;\n")
                               .arg(KyApp::scriptLiteral(className), className));
        else
            script.addCode(QStringLiteral("\t\t\tcase %1:\n").arg(KyApp::scriptLiteral(className)) + guarded(className, 4) +
                           QStringLiteral("\t\t\t\tbreak;\n"));
    }
    script.addCode(QStringLiteral("\t\t\tdefault:\n\t\t\t\t%1\n\t\t\t\tm_oElement = undefined;\n\t\t\t\tbreak;\n\t\t}\n")
                       .arg(QString::fromLatin1(kind.unknownTypePrint)));
}

unsigned int KyScenePresetFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    const Kind& kind = d->kind;
    bool saveAll = true;
    readFlags(kind.group, true, saveAll, d->currentFrameOnly);
    // A reference, so the limits below also change the range held in Shared. A range of 0 to 500
    // with an animation of 30 to 300 becomes 30 to 300; one of 50 to 20 becomes 50 to 50.
    KyTimeRange& range = d->shared.range;
    if (!d->currentFrameOnly && kyScene) {
        const KyTimeRange animation = kyScene->getAnimRange();
        range.start = std::max(range.start, animation.start);
        range.end = range.end < range.start ? range.start : std::min(range.end, animation.end);
    }
    if (d->items.isEmpty())
        return 0x62;

    const QString saved = QString::fromLatin1(kind.saved);
    const QString removed = QString::fromLatin1(kind.removed);
    const QString loop = QString::fromLatin1(kind.loopVariable);
    KyScript script;
    script.addCode(KyPresetLibrary::find(QString::fromLatin1(kind.library)));
    addCreation(script);
    script.addCode(KyPresetLibrary::find(QString::fromLatin1(kind.library2)));
    if (!d->currentFrameOnly)
        script.addLine(QStringLiteral("\t\tcheckAnimationRange( %1 );").arg(range.end));
    // The script removes the listed old nodes before it creates the new ones. The acceptUndo text
    // is joined on after arg() has run, because its %1 must reach the script, which fills it with
    // its own name.
    script.addCode(QStringLiteral("\t\tfor( var %1 = 0; %1 < %2.length; %1++ ){\n\t\t\tScene.removeNode( %2[ %1 ] );\n\t\t}\n"
                                  "\t\tfor( var %1 = 0; %1 < %3.length; %1++ ){\n\t\t\t%4( %1 );\n\t\t}\n")
                       .arg(loop, removed, saved, QString::fromLatin1(kind.createFunction)) +
                   QStringLiteral("\t\tacceptUndo( String( \"\\\"%1\\\"\" ).arg( g_sSCRIPT_NAME ) );\n\t\tclearBusyCursor();\n"));
    if (writesReport(d->classNames))
        script.addCode(QStringLiteral("\t\t\n\t\tif( m_aMissingClasses.length > 0 ){\n\t\t\tMessageBox.warning( %1 + "
                                      "m_aMissingClasses.join( \", \" ), \"Type Error\", \"&OK\", \"\" );\n\t\t}\n")
                           .arg(KyApp::scriptLiteral(QString::fromLatin1(kind.reportText))));
    script.addCode(QStringLiteral("\t}\n\t\n\tvar %1 = [\n").arg(saved));
    // One row of label and class name per element; the last row gets no comma.
    for (int i = 0; i < d->items.size(); ++i) {
        const KyElement* item = d->items.at(i);
        script.addLine(QStringLiteral("\t\t[ %1, %2 ]%3")
                           .arg(KyApp::scriptLiteral(trimmedLabel(item->getLabel())),
                                KyApp::scriptLiteral(QString::fromLatin1(item->metaObject()->className())),
                                i + 1 < d->items.size() ? QStringLiteral(",") : QString()));
    }
    const QString index = QString::fromLatin1(kind.indexName);
    script.addCode(QStringLiteral("\t\t];\n\t\n\tfunction %1( %2 ){\n\t\tswitch( %2 ){\n")
                       .arg(QString::fromLatin1(kind.createFunction), index));
    // The case number is the element's position in the array written above, so both loops must
    // walk the items in the same order.
    for (int i = 0; i < d->items.size(); ++i) {
        const KyElement* item = d->items.at(i);
        script.addLine(QStringLiteral("\t\t\tcase %1:").arg(i));
        script.addCode(entryPrelude(item));
        script.addLine(QStringLiteral("\t\t\t\tif( %1( %2 ) ){").arg(QString::fromLatin1(kind.buildFunction), index));
        for (int p = 0; p < item->getNumProperties(); ++p) {
            const KyProperty* property = item->getProperty(p);
            if (!KyPresetGenerator::isWritable(property))
                continue;
            const auto* numeric = qobject_cast<const KyNumericProperty*>(property);
            QString values;
            // Keys are written just when the whole animation is wanted and the property has at
            // least two; otherwise the current value is enough. A property that is not numeric
            // passes an empty value text.
            if (numeric)
                values = d->currentFrameOnly || numeric->getNumKeys() < 2 ? KyPresetGenerator::currentValue(numeric)
                                                                           : KyPresetGenerator::keyValues(numeric);
            // Lines from the subclass must come before the property line they prepare.
            for (const QString& line : propertyPrelude(property))
                script.addLine(line, 5);
            KyPresetGenerator::addPropertyLine(script, property, values, 5);
        }
        script.addCode(QStringLiteral("\t\t\t\t}\n\t\t\t\tbreak;\n"));
    }
    // Closes the switch and the create function before the generator's closing text; nothing
    // reaches the disk until saveToFile(), whose result is returned.
    script.addCode(QStringLiteral("\t\t\tdefault:\n\t\t\t\tbreak;\n\t\t}\n\t}\n") + KyPresetGenerator::closingText());
    return script.saveToFile(filename, mode, QString::fromLatin1(kind.fileType));
}
