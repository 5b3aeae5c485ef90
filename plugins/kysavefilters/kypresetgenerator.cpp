/*
 * Turns nodes, materials and their properties into the text of preset scripts. Some functions
 * append to a KyScript and others return text for the caller to add; the call order matters,
 * because several pieces open a function or a switch that a later piece closes. A Selection steers
 * what is written: an empty test lets everything through, and an empty value source gives the
 * current value. Property lines for nodes and materials alike are built by propertyLine(), while
 * morphs get their own lines in addMorphBlock().
 */
#include "kypresetgenerator.h"

#include "kysavefilterselection.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "rigging/kymorph.h"

#include <QtGui/QColor>

#include <algorithm>
#include <cmath>

namespace {

bool passes(const std::function<bool(KyNode*)>& test, const KyNode* node)
{
    // The tests take pointers to non-const objects while the writers hold const ones; the cast
    // only bridges the two signatures.
    return !test || test(const_cast<KyNode*>(node));
}

bool passes(const std::function<bool(KyProperty*)>& test, const KyProperty* property)
{
    return !test || test(const_cast<KyProperty*>(property));
}

QString valuesOf(const KyPresetGenerator::Selection& selection, const KyNumericProperty* property)
{
    if (selection.values)
        return selection.values(const_cast<KyNumericProperty*>(property));
    return KyPresetGenerator::currentValue(property);
}

} // namespace

// The three tests keep a reference to chosen, so it has to outlive the returned Selection; the
// filters pass their static selection objects. values is left empty for the caller to set, as the
// pose filter does.
KyPresetGenerator::Selection KyPresetGenerator::chosenOnly(const KySaveFilterSelection& chosen)
{
    Selection selection;
    selection.node = [&chosen](KyNode* candidate) { return chosen.hasNodeWithChoices(candidate); };
    selection.property = [&chosen](KyProperty* property) { return chosen.hasProperty(property); };
    selection.morph = [&chosen](KyMorph* morph) { return chosen.hasMorph(morph); };
    return selection;
}

QString KyPresetGenerator::number(double value, const QString& propertyName)
{
    // Infinity or not-a-number would be printed as inf or nan, which a script cannot read as a
    // number, so one bad value would spoil the whole preset.
    if (!std::isfinite(value)) {
        qWarning("The value of \"%s\" is not a finite number; the preset holds 0 for it",
                 qPrintable(propertyName));
        return QStringLiteral("0");
    }
    // Six significant digits are kept: 0.1234567 becomes 0.123457, and 1234567 becomes
    // 1.23457e+06, which a script still reads as a number.
    return QString::number(value, 'g', 6);
}

// The alpha part is dropped: 0xFF336699 gives [ 51, 102, 153 ].
QString KyPresetGenerator::colorList(unsigned int rgba)
{
    const QColor color = QColor::fromRgba(rgba);
    return QStringLiteral("[ %1, %2, %3 ]").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString KyPresetGenerator::mapPath(const QString& absolutePath)
{
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
        return content->getRelativePath(absolutePath, true);
    // Without a content manager there is nothing to make the path relative to, so the preset gets
    // the absolute one.
    return absolutePath;
}

bool KyPresetGenerator::isWritable(const KyProperty* property)
{
    // The two node kinds are turned down before the numeric test below, so that one which also
    // counts as numeric still gets no line. A null pointer is allowed and is not writable.
    if (!property || qobject_cast<const KyNodeProperty*>(property)
        || qobject_cast<const KyNumericNodeProperty*>(property))
        return false;
    return qobject_cast<const KyNumericProperty*>(property) || qobject_cast<const KyImageProperty*>(property);
}

QString KyPresetGenerator::currentValue(const KyNumericProperty* property)
{
    // Colour is tried before integer so that a colour comes out as three channels and not as one
    // packed number.
    if (const auto* color = qobject_cast<const KyColorProperty*>(property))
        return colorList(static_cast<unsigned int>(color->getRawValue()));
    if (const auto* integer = qobject_cast<const KyIntProperty*>(property))
        return QString::number(integer->getRawValue());
    if (const auto* real = qobject_cast<const KyFloatProperty*>(property))
        return number(real->getRawValue(), real->objectName());
    return QString();
}

// Lists each key as a time followed by its value: a float with 1 at time 0 and 2.5 at time 30
// gives 0, 1, 30, 2.5. The times are the scene's own, unlike in the pose filter, which counts from
// the start of its range. propertyLine() adds the brackets around the list.
QString KyPresetGenerator::keyValues(const KyNumericProperty* property)
{
    QStringList entries;
    const auto* color = qobject_cast<const KyColorProperty*>(property);
    const auto* integer = qobject_cast<const KyIntProperty*>(property);
    const auto* real = qobject_cast<const KyFloatProperty*>(property);
    for (int i = 0; i < property->getNumKeys(); ++i) {
        const QString time = QString::number(property->getKeyTime(i));
        if (color)
            entries << QStringLiteral("%1, %2").arg(time, colorList(static_cast<unsigned int>(color->getKeyValue(i))));
        else if (integer)
            entries << QStringLiteral("%1, %2").arg(time).arg(integer->getKeyValue(i));
        else if (real)
            entries << QStringLiteral("%1, %2").arg(time, number(real->getKeyValue(i), real->objectName()));
    }
    return entries.join(QStringLiteral(", "));
}

QString KyPresetGenerator::propertyLine(const KyProperty* property, const QString& values, int indent,
                                        bool allowTransform)
{
    if (!isWritable(property))
        return QString();
    const QString name = KyApp::scriptLiteral(property->objectName());
    // An image property has no value list, so values is ignored here. Without a texture the call
    // is still written, with an empty path.
    if (const auto* image = qobject_cast<const KyImageProperty*>(property)) {
        const KyTexture* texture = image->getValue();
        const QString path = texture ? mapPath(texture->getFilename()) : QString();
        return QStringLiteral("setImageProperty( %1, %2 );").arg(name, KyApp::scriptLiteral(path));
    }
    const auto* numeric = qobject_cast<const KyNumericProperty*>(property);
    // The kind chosen here picks the script function. Colour wins over transform, and materials
    // pass allowTransform as false, so a material property that happens to be called "Scale" stays
    // numeric.
    QString kind = QStringLiteral("Numeric");
    if (qobject_cast<const KyColorProperty*>(property))
        kind = QStringLiteral("Color");
    else if (allowTransform && (numeric->getXYZInterest() != KyNumericProperty::NO_INTEREST
                                || property->objectName() == QLatin1String("Scale")))
        kind = QStringLiteral("Transform");
    QString suffix = QStringLiteral(" );");
    // A mapped property gets its map as a further argument on a line of its own, one tab deeper
    // than the call: five tabs for an indent of 4. The suffix takes over the closing bracket, so
    // it is built before the whole line is put together.
    if (numeric->isMapped()) {
        const KyTexture* map = numeric->getMapValue();
        const QString path = map ? mapPath(map->getFilename()) : QString();
        suffix = QStringLiteral(",\n") + QString(indent + 1, QLatin1Char('\t')) + KyApp::scriptLiteral(path) + suffix;
    }
    // All four texts go into a single arg() call, which fills the places in one pass. With chained
    // calls, a %3 inside a property name would be taken for a place to fill.
    return QStringLiteral("set%1Property( %2, [ %3 ]%4").arg(kind, name, values, suffix);
}

void KyPresetGenerator::addPropertyLine(KyScript& script, const KyProperty* property, const QString& values,
                                        int indent, bool allowTransform)
{
    const QString line = propertyLine(property, values, indent, allowTransform);
    if (!line.isNull())
        script.addLine(line, indent);
}

void KyPresetGenerator::addMorphBlock(KyScript& script, const KyNode* node, const Selection& selection, int indent)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return;
    // The surrounding if is written only when the first morph passes, so a node with no chosen
    // morphs gets no empty block. A second morph goes into the same block.
    bool opened = false;
    for (int i = 0; i < object->getNumModifiers(); ++i) {
        auto* morph = qobject_cast<KyMorph*>(object->getModifier(i));
        if (!morph || (selection.morph && !selection.morph(morph)))
            continue;
        if (!opened)
            script.addLine(QStringLiteral("if( m_oObject ){"), indent);
        opened = true;
        // The value comes from the morph's value channel through valuesOf(), so a pose over a
        // range records keys for morphs just as it does for properties.
        script.addLine(QStringLiteral("setMorphProperty( %1, [ %2 ] );")
                           .arg(KyApp::scriptLiteral(morph->objectName()), valuesOf(selection, morph->getValueChannel())),
                       indent + 1);
    }
    if (opened)
        script.addLine(QStringLiteral("}"), indent);
}

// Fills one case of the switch that addSetProperties() opens. The caller has already written the
// case label at three tabs, which is why the lines here stand at four, and the closing break ends
// that case.
void KyPresetGenerator::addNodeBody(KyScript& script, const KyNode* node, const Selection& selection)
{
    for (int i = 0; i < node->getNumProperties(); ++i) {
        const KyProperty* property = node->getProperty(i);
        if (!isWritable(property) || !passes(selection.property, property))
            continue;
        const auto* numeric = qobject_cast<const KyNumericProperty*>(property);
        // An image property is not numeric, so it gets an empty value text that propertyLine()
        // does not look at.
        addPropertyLine(script, property, numeric ? valuesOf(selection, numeric) : QString(), 4);
    }
    addMorphBlock(script, node, selection, 4);
    script.addLine(QStringLiteral("break;"), 4);
}

// Writes the script function that finds the saved values by a node's name. The root's case
// compares with sSkeleton, which is worked out when the script runs, so its values fit a figure of
// another name; bones are matched by the names they had when saved. The two openings differ in how
// sSkeleton is set, and only the figure's form goes on to child bones.
void KyPresetGenerator::addSetProperties(KyScript& script, KyNode* node, const Selection& selection)
{
    auto* skeleton = qobject_cast<KySkeleton*>(node);
    if (skeleton) {
        script.addCode(QStringLiteral(
            "\tfunction setProperties( oSkeleton, oNode, bRecurse ){\n\t\tvar sSkeleton = \"\";\n\t\tif( oSkeleton ){\n"
            "\t\t\tm_oSkeleton = oSkeleton;\n\t\t\tsSkeleton = m_oSkeleton.name;\n\t\t}\n\t\tm_oElement = oNode;\n"
            "\t\tm_oObject = ( m_oElement ? m_oElement.getObject() : undefined );\n\t\tswitch( m_oElement.name ){\n"));
    } else {
        // A node that is not a bone puts its own name into sSkeleton, so the single case fits
        // whatever it is called. A bone leaves it empty at first and then takes its skeleton's
        // name, so the bone falls through to the default unless it bears that same name.
        script.addCode(QStringLiteral(
            "\tfunction setProperties( oSkeleton, oNode, bRecurse ){\n\t\tm_oElement = oNode;\n"
            "\t\tvar sSkeleton = ( m_oElement.inherits( \"KyBone\" ) ? \"\" : m_oElement.name );\n"
            "\t\tif( oSkeleton && !sSkeleton ){\n\t\t\tm_oSkeleton = oSkeleton;\n\t\t\tsSkeleton = m_oSkeleton.name;\n"
            "\t\t}\n\t\tm_oObject = ( m_oElement ? m_oElement.getObject() : undefined );\n\t\tswitch( m_oElement.name ){\n"));
    }
    // The root is tested on its own: when it is left out, its chosen bones still get their cases.
    if (passes(selection.node, node)) {
        script.addLine(QStringLiteral("\t\t\tcase sSkeleton:"));
        addNodeBody(script, node, selection);
    }
    if (skeleton) {
        QList<KyBone*> bones;
        skeleton->getAllBones(bones);
        for (KyBone* bone : bones) {
            if (!passes(selection.node, bone))
                continue;
            script.addLine(QStringLiteral("\t\t\tcase %1:").arg(KyApp::scriptLiteral(bone->objectName())));
            addNodeBody(script, bone, selection);
        }
        // Besides closing the switch, this lets the script function call itself for each child
        // that is a bone, with the same skeleton, when bRecurse is set.
        script.addCode(QStringLiteral(
            "\t\t\tdefault:\n\t\t\t\tbreak;\n\t\t}\n\t\tif( bRecurse ){\n\t\t\tvar nNodes = oNode.getNumNodeChildren();\n"
            "\t\t\tvar oChild;\n\t\t\tfor( var n = 0; n < nNodes; n++ ){\n\t\t\t\toChild = oNode.getNodeChild( n );\n"
            "\t\t\t\tif( oChild.inherits( \"KyBone\" ) )\n\t\t\t\t\tsetProperties( oSkeleton, oChild, bRecurse );\n"
            "\t\t\t}\n\t\t}\n\t}\n"));
    } else {
        script.addCode(QStringLiteral("\t\t\tdefault:\n\t\t\t\tbreak;\n\t\t}\n\t}\n"));
    }
}

// Goes last in the script. The functions before it are already closed, so the brace ends the block
// that the library text left open; the final line then runs the preset, with the dialog when the
// control key was pressed and without it otherwise.
QString KyPresetGenerator::closingText()
{
    return QStringLiteral("}\n\ng_bCONTROL_PRESSED ? g_oGui.doDialog() : g_oGui.doNoDialog();");
}

// Returns the script lines that put a new material of one class into oNewMaterial. A default
// material is made directly; other classes are made inside a try, and a failure records the class
// name and leaves the function. The name goes bare into the new expression but as a literal into
// the record. pathByArguments changes only how the script spells the path of the definition file,
// not the path itself.
QString KyPresetGenerator::materialCreation(const QString& className, int tabs, bool pathByArguments,
                                            MissingRecord record)
{
    const QString literal = KyApp::scriptLiteral(className);
    // The %1 stays in the text for now and is filled in by replace() in the branches that need it,
    // with the literal of the class at hand.
    const QString missing = record == MissingRecord::List
        ? QStringLiteral("\t\t\t\tm_aMissingClasses = addToArray( m_aMissingClasses, %1 );\n")
        : QStringLiteral("\t\t\t\tm_aMissingClass = %1;\n");
    QString block;
    // For a shader material the script first looks for the definition file and leaves if it is not
    // there. It also leaves when the surface already has a material of this type and definition,
    // so that one is kept and not replaced.
    if (className == QLatin1String("KyDefaultMaterial")) {
        block = QStringLiteral("\t\t\toNewMaterial = new %1;\n").arg(className);
    } else if (className == QLatin1String("KyShaderMaterial")) {
        // The placeholders of these lines belong to the script, so nothing is filled into them.
        block = (pathByArguments
                     ? QStringLiteral("\t\t\tvar bDefExists = new KyFile( String( \"%1/%2\" ).arg( App.getScriptsPath() ).arg( m_sDefinitionFile ) ).exists();\n")
                     : QStringLiteral("\t\t\tvar bDefExists = new KyFile( App.getScriptsPath() + \"/\" + m_sDefinitionFile ).exists();\n"))
            + QStringLiteral(
                  "\t\t\tif( !bDefExists ){\n\t\t\t\tprint( String( \"\\\"%1\\\" not found.\" ).arg( m_sDefinitionFile ) );\n"
                  "\t\t\t\treturn;\n\t\t\t}\n\t\t\telse if( oMaterial.className() == m_sMaterialType && "
                  "oMaterial.getDefinitionFile() == m_sDefinitionFile ){\n\t\t\t\treturn;\n\t\t\t}\n\t\t\ttry{\n"
                  "\t\t\t\toNewMaterial = new KyShaderMaterial( m_sDefinitionFile );\n\t\t\t}\n\t\t\tcatch( e ){\n")
            + QString(missing).replace(QLatin1String("%1"), QLatin1String("\"KyShaderMaterial\""))
            + QStringLiteral("\t\t\t\treturn;\n\t\t\t}\n");
    } else {
        block = QStringLiteral("\t\t\ttry{\n\t\t\t\toNewMaterial = new %1;\n\t\t\t}\n\t\t\tcatch( e ){\n").arg(className)
            + QString(missing).replace(QLatin1String("%1"), literal) + QStringLiteral("\t\t\t\treturn;\n\t\t\t}\n");
    }
    // The lines above are written for three tabs. For a depth of 5 each line gets two more; the
    // empty piece after the last line break is skipped, so the block still ends with a bare line
    // break.
    if (tabs > 3) {
        const QString extra(tabs - 3, QLatin1Char('\t'));
        QStringList lines = block.split(QLatin1Char('\n'));
        for (QString& line : lines) {
            if (!line.isEmpty())
                line.prepend(extra);
        }
        block = lines.join(QLatin1Char('\n'));
    }
    return block;
}

void KyPresetGenerator::addMaterialClassSwitch(KyScript& script, const QStringList& classNames)
{
    // With one class there is nothing to tell apart, so its lines go in directly at three tabs.
    // Two or more get a switch on m_sMaterialType with their lines at five tabs, and an empty list
    // adds nothing.
    if (classNames.size() == 1) {
        script.addCode(materialCreation(classNames.first(), 3, false, MissingRecord::List));
        return;
    }
    if (classNames.isEmpty())
        return;
    script.addLine(QStringLiteral("\t\t\tswitch( m_sMaterialType ){"));
    for (const QString& className : classNames) {
        script.addLine(QStringLiteral("\t\t\t\tcase %1:").arg(KyApp::scriptLiteral(className)));
        // Each class may leave the function early through a return; where it does not, the break
        // below keeps it out of the next case.
        script.addCode(materialCreation(className, 5, true, MissingRecord::List));
        script.addLine(QStringLiteral("\t\t\t\t\tbreak;"));
    }
    script.addCode(QStringLiteral(
        "\t\t\t\tdefault:\n\t\t\t\t\tprint( String( \"\\\"%1\\\" is an unknown type.\" ).arg( m_sMaterialType ) );\n"
        "\t\t\t\t\treturn;\n\t\t\t}\n"));
}

// The first brace closes begin(), which materialsLoop() leaves open, so a report of missing
// classes has to be added before this. The switch opened here takes the lines of addMaterialCase()
// and is closed by switchDefault().
QString KyPresetGenerator::materialFunctionHead()
{
    return QStringLiteral("\t}\n\t\n\tfunction setMaterialProperties( oMaterial ){\n\t\tm_oElement = oMaterial;\n"
                          "\t\tswitch( m_oElement.name ){\n");
}

// Writes the creation lines for a preset of a single material, which keeps one missing class and
// not a list. qobject_cast also accepts derived classes: one derived from the shader material is
// made as KyShaderMaterial, while one derived from the default material keeps its own class name.
void KyPresetGenerator::addShaderPresetCreation(KyScript& script, const KyMaterial* material)
{
    const QString className = QString::fromLatin1(material->metaObject()->className());
    if (qobject_cast<const KyShaderMaterial*>(material))
        script.addCode(materialCreation(QStringLiteral("KyShaderMaterial"), 3, true, MissingRecord::Single));
    else if (qobject_cast<const KyDefaultMaterial*>(material))
        script.addLine(QStringLiteral("\t\t\toNewMaterial = new %1;").arg(className));
    else
        script.addCode(materialCreation(className, 3, false, MissingRecord::Single));
}

void KyPresetGenerator::addMissingClassesReport(KyScript& script, const QStringList& classNames)
{
    if (classNames.size() < 2 && !classNames.contains(QStringLiteral("KyShaderMaterial")))
        return;
    script.addCode(QStringLiteral(
        "\t\t\n\t\tif( m_aMissingClasses.length > 0 ){\n\t\t\tMessageBox.warning( \"The following types are not available:\" + "
        "m_aMissingClasses.join( \", \" ), \"Type Error\", \"OK\", \"\" );\n\t\t}\n"));
}

QString KyPresetGenerator::switchDefault()
{
    return QStringLiteral("\t\t\tdefault:\n\t\t\t\tbreak;\n\t\t}\n\t}\n");
}

QString KyPresetGenerator::materialFunctionTail()
{
    return switchDefault() + QStringLiteral("\t\n");
}

// Continues begin() and uses its bSelected and bRoot. Both arrays are made anew for each item, so
// the materials of one item are not treated again with the next. The undo step is accepted and the
// busy cursor cleared once, after the last item.
QString KyPresetGenerator::materialsLoop()
{
    return QStringLiteral(
        "\t\tfor( var i = 0; i < m_aNodes.length; i++ ){\n\t\t\tm_oNode = m_aNodes[i];\n\t\t\tm_aMaterials = new Array;\n"
        "\t\t\tm_aNewMaterials = new Array;\n\t\t\tcollectMaterials( m_oNode, bSelected, bRoot );\n"
        "\t\t\tfor( var j = 0; j < m_aMaterials.length; j++ )\n\t\t\t\tsetMaterialProperties( m_aMaterials[j] );\n\t\t}\n"
        "\t\tacceptUndo( String( \"\\\"%1\\\"\" ).arg( g_sSCRIPT_NAME ) );\n\t\tclearBusyCursor();\n");
}

void KyPresetGenerator::addMaterialCase(KyScript& script, const KyMaterial* material, const Selection& selection)
{
    script.addLine(QStringLiteral("\t\t\tcase %1:").arg(KyApp::scriptLiteral(material->objectName())));
    addMaterialBody(script, material, selection, 4);
    script.addLine(QStringLiteral("\t\t\t\tbreak;"));
}

// The script lines depend on their order: the type and the definition file are what the creation
// code looks at, so they are set before prepareMaterial(), and the property lines come after it so
// that they act on the prepared material.
void KyPresetGenerator::addMaterialBody(KyScript& script, const KyMaterial* material, const Selection& selection, int indent)
{
    const QString className = QString::fromLatin1(material->metaObject()->className());
    script.addLine(QStringLiteral("m_sMaterialType = %1;").arg(KyApp::scriptLiteral(className)), indent);
    const auto* shader = qobject_cast<const KyShaderMaterial*>(material);
    // Materials without a shader definition get an explicit undefined, so the file name set for an
    // earlier material does not linger.
    script.addLine(QStringLiteral("m_sDefinitionFile = %1;")
                       .arg(shader ? KyApp::scriptLiteral(shader->getDefinitionFile()) : QStringLiteral("undefined")),
                   indent);
    script.addLine(QStringLiteral("prepareMaterial();"), indent);
    for (int i = 0; i < material->getNumProperties(); ++i) {
        const KyProperty* property = material->getProperty(i);
        if (!isWritable(property) || !passes(selection.property, property))
            continue;
        const auto* numeric = qobject_cast<const KyNumericProperty*>(property);
        addPropertyLine(script, property, numeric ? valuesOf(selection, numeric) : QString(), indent, false);
    }
}

// Finds the last time that the written keys reach. Properties with fewer than two keys are written
// as a plain value and do not count: with last keys at 40 and 90, and a lone key at 200 elsewhere,
// the result is 90. With no animated property it is 0.
int KyPresetGenerator::latestKeyTime(const QList<KyMaterial*>& materials, const Selection& selection)
{
    int latest = 0;
    for (const KyMaterial* material : materials) {
        for (int i = 0; i < material->getNumProperties(); ++i) {
            const auto* numeric = qobject_cast<const KyNumericProperty*>(material->getProperty(i));
            if (!isWritable(numeric) || !passes(selection.property, numeric) || numeric->getNumKeys() < 2)
                continue;
            // Only the last key is looked at, which relies on the keys being in ascending order of
            // time.
            latest = std::max(latest, static_cast<int>(numeric->getKeyTime(numeric->getNumKeys() - 1)));
        }
    }
    return latest;
}

void KyPresetGenerator::addAnimationRangeCheck(KyScript& script, const QList<KyMaterial*>& materials,
                                               const Selection& selection, bool currentFrameOnly)
{
    // A preset of the current frame holds no key times, so the script has no range to check.
    if (!currentFrameOnly)
        script.addLine(QStringLiteral("\t\tcheckAnimationRange( %1 );").arg(latestKeyTime(materials, selection)));
}

void KyPresetGenerator::readSaveFlags(const QString& group, bool& saveCustom, bool& currentFrameOnly)
{
    // Both outputs are set before the settings are looked up, so a caller without a settings
    // manager gets true for both and not whatever its variables held before.
    saveCustom = true;
    currentFrameOnly = true;
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return;
    // Each push needs its pop, or later reads of the settings would start from this group. The
    // early return above comes before the push and so leaves the path alone.
    settings->pushPath(group);
    saveCustom = settings->getBoolValue(QStringLiteral("SaveCustom"), true);
    currentFrameOnly = settings->getBoolValue(QStringLiteral("SaveCurFrame"), true);
    settings->popPath();
}

KyPresetGenerator::Selection KyPresetGenerator::materialSelection(const KySaveFilterSelection& chosen, bool saveCustom,
                                                                  bool currentFrameOnly)
{
    Selection selection;
    // Only the property test is needed, as the material writers do not ask the node or morph
    // tests. The caller picks the materials themselves. The test refers to chosen, which must
    // outlive the result.
    if (saveCustom)
        selection.property = chosenOnly(chosen).property;
    if (!currentFrameOnly) {
        selection.values = [](KyNumericProperty* property) {
            // One key counts as no animation and gives a bare value without a time.
            // latestKeyTime() uses the same limit of two keys, and the two have to stay alike for
            // the range check to match what is written.
            return property->getNumKeys() < 2 ? currentValue(property) : keyValues(property);
        };
    }
    return selection;
}
