/*
 * Saves warpfields as a script that builds them again on whatever is selected when it runs.
 * getPreIOErrorString() has to come first: through collect() it sorts the selection into a mode
 * from 1 to 4 and fills the lists of fields, carrying nodes and figures that buildScript() reads.
 * The script starts with a helper class, WarpFieldTarget; then, for each field written, come its
 * creation, its attachment and its values. Modes 1 and 3 attach to the selected node, modes 2 and
 * 4 to a figure whose bones are found by name.
 */
#include "kywarpfieldfilter.h"

#include "kywarpfieldfilterframe.h"
#include "kywarpfieldparts.h"
#include "kywarpfieldsettings.h"

#include "base/kyapp.h"
#include "base/kynaturalspline.h"
#include "content/kycontentmgr.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "render/kytexture.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"

#include <cmath>
#include <cstdio>

namespace {

// "%g", except that values that are no number are written as the script's own words, so the
// preset still parses.
QString kyNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Six significant digits are kept: 1234.5678 is written as 1234.57.
    return QString::asprintf("%g", value);
}

// Gives the same text as kyNumber(), but appends ordinary numbers without building a QString for
// each key.
void kyAppendNumber(QByteArray& out, double value)
{
    if (!std::isfinite(value)) {
        out.append(kyNumber(value).toLatin1());
        return;
    }
    // The longest "%g" text for a finite double, such as -1.23457e-308, has 13 characters, so the
    // returned length stays within the buffer.
    char buffer[32];
    out.append(buffer, std::snprintf(buffer, sizeof buffer, "%g", value));
}

// The alpha value is not written.
QString kyColor(const QColor& color)
{
    return QStringLiteral("new Color( %1, %2, %3 )").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString kyLiteral(const QString& text)
{
    return KyApp::scriptLiteral(text);
}

// A null node and a node without a parent both give an empty name.
QString kyParentName(const KyNode* node)
{
    const KyNode* parent = node ? node->getNodeParent() : nullptr;
    return parent ? parent->objectName() : QString();
}

// The part of the script class that does not depend on the settings. setTarget() has to run before
// the lookups: it stores the figure that findBone() searches and collects the skeletons following
// it, which addConformerTarget() goes through. Without a figure findBone() returns undefined.
const char* const kyClassMembers =
    "\tfunction setTarget( figure ){\n"
    "\t\tm_figure = figure;\n"
    "\t\tfor( var i = 0; i < Scene.getNumSkeletons(); i++ ){\n"
    "\t\t\tvar skeleton = Scene.getSkeleton( i );\n"
    "\t\t\tif( getConformerTarget( skeleton ) == figure )\n"
    "\t\t\t\tappendIfUnique( m_conformers, skeleton );\n"
    "\t\t}\n"
    "\t}\n"
    "\n"
    "\tfunction setComponent( node ){\n"
    "\t\tm_component = node;\n"
    "\t}\n"
    "\n"
    "\tfunction getConformerTarget( skeleton ){\n"
    "\t\treturn skeleton.getFollowTarget();\n"
    "\t}\n"
    "\n"
    "\tfunction appendIfUnique( array, element ){\n"
    "\t\tfor( var i = 0; i < array.length; i++ )\n"
    "\t\t\tif( array[i] == element )\n"
    "\t\t\t\treturn array;\n"
    "\t\tarray.push( element );\n"
    "\t\treturn array;\n"
    "\t}\n"
    "\n"
    "\tfunction findBone( boneName ){\n"
    "\t\tif( m_figure == undefined )\n"
    "\t\t\treturn undefined;\n"
    "\t\tbone = m_figure.findNodeChild( boneName, true );\n"
    "\t\treturn bone;\n"
    "\t}\n"
    "\n"
    "\tfunction findConformerBone( figure, boneName ){\n"
    "\t\treturn figure.findNodeChild( boneName, true );\n"
    "\t}\n"
    "\n"
    "\tfunction addConformerTarget( warpfield, name ){\n"
    "\t\tfor( var i = 0; i < m_conformers.length; i++ ){\n"
    "\t\t\tvar conformerBone = findConformerBone( m_conformers[i], name );\n"
    "\t\t\tif( conformerBone != undefined )\n"
    "\t\t\t\twarpfield.applyToNode( conformerBone );\n"
    "\t\t}\n"
    "\t}\n"
    "\n";

// Reads the flat list of keyList(), a time followed by its value, and shifts each time by the
// scene time at which the script started. The list 0, 1, 160, 0.5 run at time 320 sets 1 at 320
// and 0.5 at 480. A value of type object is a Color.
const char* const kyAnimatedSetter =
    "\tfunction setPropertyValue( oProperty, aKeys ){\n"
    "\t\tfor( var i = 0; i < aKeys.length; i += 2 ){\n"
    "\t\t\tif( typeof aKeys[i + 1] == \"number\" )\n"
    "\t\t\t\toProperty.setValue( aKeys[i] + m_nStartTime, aKeys[i + 1] );\n"
    "\t\t\telse if( typeof aKeys[i + 1] == \"object\" )\n"
    "\t\t\t\toProperty.setColorValue( aKeys[i] + m_nStartTime, aKeys[i + 1] );\n"
    "\t\t}\n"
    "\t}\n"
    "\n";

// Has the same name and parameters as the animated setter, so the rest of the class works with
// either one. It removes the property's keys and sets the first value of the list alone: 0, 0.5,
// 30, 0.8 sets 0.5.
const char* const kyCurrentFrameSetter =
    "\tfunction setPropertyValue( oProperty, aKeys ){\n"
    "\t\toProperty.deleteAllKeys();\n"
    "\t\tif( typeof aKeys[1] == \"number\" ){\n"
    "\t\t\toProperty.setValue( aKeys[1] );\n"
    "\t\t\treturn;\n"
    "\t\t}\n"
    "\t\tif( typeof aKeys[1] == \"object\" )\n"
    "\t\t\toProperty.setColorValue( aKeys[1] );\n"
    "\t}\n"
    "\n";

// The map itself cannot be set from a script, so a mapped property takes its keys only.
const char* const kyPropertySetters =
    "\tfunction setPropertyKeys( channelName, keys ){\n"
    "\t\tvar property = m_component.findProperty( channelName );\n"
    "\t\tif( property != undefined )\n"
    "\t\t\tsetPropertyValue( property, keys );\n"
    "\t}\n"
    "\n"
    "\tfunction setMappedPropertyKeys( channelName, keys, mapFile ){\n"
    "\t\tsetPropertyKeys( channelName, keys );\n"
    "\t}\n"
    "\n";

// Functions inside WarpFieldTarget are local to it. writeClass() turns each name here into a
// "this.x = x;" line, without which a call such as target.findBone() would find nothing. A name
// listed here must also be defined in the texts above.
const char* const kyClassExports[] = {
    "setTarget", "setComponent", "getConformerTarget", "appendIfUnique", "findBone", "findConformerBone",
    "addConformerTarget", "setPropertyValue", "setPropertyKeys", "setMappedPropertyKeys"};

} // namespace

KyWarpFieldFilter::KyWarpFieldFilter()
    : KySaveFilter(QStringLiteral("Warpfield Preset..."))
{
}

KyWarpFieldFilter::~KyWarpFieldFilter() = default;

KyFileIOFrame* KyWarpFieldFilter::getOptionsFrame() const
{
    // The frame is made for the current mode, so collect() must have run for the present
    // selection.
    return new KyWarpFieldFilterFrame(m_mode);
}

void KyWarpFieldFilter::getDefaultOptions(KyFileIOSettings&) const
{
}

int KyWarpFieldFilter::getSaveMode() const
{
    return m_mode;
}

QList<KyWarpField*> KyWarpFieldFilter::getWarpFields() const
{
    return m_fields;
}

// An empty string means that saving can go on. The call also refreshes the mode and the lists, so
// it is more than a test and has to be repeated when the selection changes.
QString KyWarpFieldFilter::getPreIOErrorString()
{
    const bool found = collect();
    if (kyScene && kyScene->getPrimarySelection() && found)
        return QString();
    return tr("Please select a WarpField or an item that has WarpFields before saving.");
}

// Sets the mode from the primary selection. A field, base or zone gives 1, or 2 if a node carrying
// one of the selected fields belongs to a skeleton. A node outside any skeleton gives 3, and a
// figure or a part of one gives 4. With nothing selected the mode stays 0 and the lists stay
// empty.
bool KyWarpFieldFilter::collect()
{
    m_fields.clear();
    m_nodes.clear();
    m_figures.clear();
    m_mode = 0;
    KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (!primary)
        return false;
    if (qobject_cast<KyWarpField*>(primary) || qobject_cast<KyWarpFieldBase*>(primary)
        || qobject_cast<KyWarpFieldZone*>(primary)) {
        m_mode = 1;
        // The primary node chose this branch, but all selected nodes are looked at. A field
        // selected together with its own base and zone is still listed once.
        for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i) {
            KyNode* node = kyScene->getSelectedNode(i);
            KyWarpField* field = qobject_cast<KyWarpField*>(node);
            if (auto* base = qobject_cast<KyWarpFieldBase*>(node))
                field = base->getWarpField();
            else if (auto* zone = qobject_cast<KyWarpFieldZone*>(node))
                field = zone->getWarpField();
            if (!field)
                continue;
            if (!m_fields.contains(field))
                m_fields.append(field);
            // The nodes a field acts on are saved as well, since writeFigureParts() later tests
            // against them.
            for (int k = 0; k < field->getNumModifiers(); ++k) {
                KyNode* carrier = KyWarpFieldParts::modifierNode(field->getModifier(k));
                if (!carrier)
                    continue;
                if (!m_nodes.contains(carrier))
                    m_nodes.append(carrier);
                if (KySkeleton* skeleton = carrier->getSkeleton()) {
                    // One carrier with a skeleton is enough to make the whole preset a figure
                    // preset.
                    m_mode = 2;
                    // A skeleton that follows another counts as that other one, so a figure and an
                    // item worn by it add one entry, not two.
                    KySkeleton* figure = skeleton->getFollowTarget() ? skeleton->getFollowTarget() : skeleton;
                    if (!m_figures.contains(figure))
                        m_figures.append(figure);
                }
            }
        }
        return true;
    }
    const int before = m_fields.size();
    KySkeleton* skeleton = primary->getSkeleton();
    // May be null for a node outside a figure. writeFigureParts() reads this list, and
    // buildScript() calls it for modes 2 and 4 only.
    m_figures.append(skeleton);
    // With the figure itself selected, its whole tree is searched. With a part selected, only the
    // selected nodes of the same skeleton are taken.
    if (skeleton && skeleton == primary) {
        m_mode = 4;
        takeModifiers(skeleton);
        QList<KyNode*> children;
        skeleton->getNodeChildren(children, true);
        for (KyNode* child : children)
            takeModifiers(child);
    } else if (skeleton) {
        m_mode = 4;
        for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i) {
            KyNode* node = kyScene->getSelectedNode(i);
            if (node && node->getSkeleton() == skeleton)
                takeModifiers(node);
        }
    } else {
        m_mode = 3;
        takeModifiers(primary);
    }
    return m_fields.size() > before || !m_nodes.isEmpty();
}

// Lists the node and the fields of its modifiers, each once, however many modifiers share them.
// The node is listed even if a modifier has no field.
void KyWarpFieldFilter::takeModifiers(KyNode* node)
{
    for (KyWarpFieldModifier* modifier : KyWarpFieldParts::modifiers(node ? node->getObject() : nullptr)) {
        if (KyWarpField* field = modifier->getWarpField(); field && !m_fields.contains(field))
            m_fields.append(field);
        if (!m_nodes.contains(node))
            m_nodes.append(node);
    }
}

// Writes the keys as "time, value" pairs for the script's setPropertyValue(): a float with 1 at
// time 0 and 0.5 at 160 becomes "0, 1, 160, 0.5".
QString KyWarpFieldFilter::keyList(const KyNumericProperty* property)
{
    const auto* floatProperty = qobject_cast<const KyFloatProperty*>(property);
    const auto* colorProperty = qobject_cast<const KyColorProperty*>(property);
    const auto* intProperty = qobject_cast<const KyIntProperty*>(property);
    const int keys = property ? property->getNumKeys() : 0;
    // A property without keys still gets one pair at time 0, so the script has a value to set.
    // Numbers use their default, colours their present value.
    if (keys == 0) {
        if (floatProperty)
            return QStringLiteral("0, ") + kyNumber(floatProperty->getDefaultValue());
        if (colorProperty)
            return QStringLiteral("0, ") + kyColor(colorProperty->getColorValue());
        if (intProperty)
            return QStringLiteral("0, %1").arg(intProperty->getDefaultValue());
        return QString();
    }
    // Formatted into one byte buffer: a preset of many keys stays a single pass over them.
    QByteArray list;
    // An estimate that avoids most regrowth; longer entries still fit, as the array grows when
    // needed.
    list.reserve(keys * 24);
    char buffer[96];
    for (int i = 0; i < keys; ++i) {
        if (i > 0)
            list.append(", ", 2);
        list.append(buffer, std::snprintf(buffer, sizeof buffer, "%d, ", int(property->getKeyTime(i))));
        if (floatProperty) {
            kyAppendNumber(list, floatProperty->getKeyValue(i));
        } else if (colorProperty) {
            // A colour key is one packed number: 16711680, or FF0000 in hexadecimal, comes apart
            // as 255, 0, 0.
            const QColor colour(QRgb(quint32(colorProperty->getKeyValue(i))));
            list.append(buffer, std::snprintf(buffer, sizeof buffer, "new Color( %d, %d, %d )", colour.red(),
                                              colour.green(), colour.blue()));
        } else if (intProperty) {
            list.append(buffer, std::snprintf(buffer, sizeof buffer, "%d", intProperty->getKeyValue(i)));
        }
    }
    return QString::fromLatin1(list);
}

void KyWarpFieldFilter::writeClass(KyScript& script, bool currentFrame) const
{
    script.addCode(QStringLiteral("function WarpFieldTarget() {\n\tvar m_figure;\n\tvar m_conformers = [];\n"
                                  "\tvar m_node;\n\tvar m_component;\n"));
    // Only the animated setter uses the start time, so the variable is declared only along with
    // it.
    if (!currentFrame)
        script.addLine(QStringLiteral("var m_nStartTime = Scene.getTime();"), 1);
    script.addCode(QString::fromLatin1(kyClassMembers));
    // Exactly one of the two setters is written, because both define setPropertyValue().
    script.addCode(QString::fromLatin1(currentFrame ? kyCurrentFrameSetter : kyAnimatedSetter));
    script.addCode(QString::fromLatin1(kyPropertySetters));
    for (const char* member : kyClassExports)
        script.addLine(QStringLiteral("this.%1 = %1;").arg(QLatin1String(member)), 1);
    script.addCode(QStringLiteral("}\n\n"));
}

// Writes the lines that make a base, zone and field, link them and add them to the scene. The
// script reuses the same three variables for each field, so everything that concerns this field
// has to be written before the next call.
void KyWarpFieldFilter::writeCreation(KyScript& script, const KyWarpField* field) const
{
    const char* const lines[] = {"base = new KyWarpFieldBase;", "zone = new KyWarpFieldZone;",
                                 "warpfield = new KyWarpField;", "warpfield.setBase( base );",
                                 "warpfield.setZone( zone );", "base.addNodeChild( warpfield );",
                                 "Scene.addNode( base );", "Scene.addNode( warpfield );", "Scene.addNode( zone );"};
    for (const char* line : lines)
        script.addLine(QLatin1String(line), 1);
    const KyNode* base = field->getBase();
    const KyNode* zone = field->getZone();
    script.addLine(QStringLiteral("warpfield.setName( %1 );").arg(kyLiteral(field->objectName())), 1);
    // A field without a base or zone still gets the line, with an empty name, since the script
    // creates both in any case.
    script.addLine(QStringLiteral("base.setName( %1 );").arg(kyLiteral(base ? base->objectName() : QString())), 1);
    script.addLine(QStringLiteral("zone.setName( %1 );").arg(kyLiteral(zone ? zone->objectName() : QString())), 1);
}

// Writes one call for each numeric property and skips the others. The calls act on the node last
// given to target.setComponent(), so that line has to come before them. A null element writes
// nothing.
void KyWarpFieldFilter::writeProperties(KyScript& script, const KyElement* element) const
{
    for (int i = 0; element && i < element->getNumProperties(); ++i) {
        const auto* property = qobject_cast<const KyNumericProperty*>(element->getProperty(i));
        if (!property)
            continue;
        const QString name = kyLiteral(property->objectName());
        const QString keys = keyList(property);
        if (property->isMapped()) {
            // Takes the map used at the current scene time; with no map the file name starts out
            // empty.
            const KyTexture* map = property->getMapValue(kyScene ? kyScene->getTime() : 0);
            QString file = map ? map->getFilename() : QString();
            if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
                file = content->getRelativePath(file, true);
            script.addLine(QStringLiteral("target.setMappedPropertyKeys( %1, [%2],").arg(name, keys), 1);
            script.addLine(QStringLiteral("%1 );").arg(kyLiteral(file)), 2);
        } else {
            script.addLine(QStringLiteral("target.setPropertyKeys( %1, [%2] );").arg(name, keys), 1);
        }
    }
}

// Needs the variables from writeCreation(). Each setComponent() line switches the helper to the
// next node, so that a property name is looked up on the right one.
void KyWarpFieldFilter::writeValues(KyScript& script, const KyWarpField* field) const
{
    script.addLine(QStringLiteral("target.setComponent( base );"), 1);
    writeProperties(script, field->getBase());
    script.addLine(QStringLiteral("target.setComponent( warpfield );"), 1);
    writeProperties(script, field);
    script.addLine(QStringLiteral("target.setComponent( zone );"), 1);
    const KyWarpFieldZone* zone = field->getZone();
    writeProperties(script, zone);
    const KyNaturalSpline* spline = zone ? zone->getSpline() : nullptr;
    // The curve is no property, so its points are added one at a time to the spline of the new
    // zone.
    for (int i = 0; spline && i < spline->getNumPoints(); ++i)
        script.addLine(QStringLiteral("zone.getSpline().insertPoint( %1, %2 );")
                           .arg(kyNumber(spline->getX(i)), kyNumber(spline->getY(i))),
                       1);
}

// Writes how base and zone are attached to the figure and which bones the field acts on. Bones are
// saved by name and looked up when the script runs, so the preset can be used on another figure
// with the same bone names.
void KyWarpFieldFilter::writeFigureParts(KyScript& script, const KyWarpField* field, bool saveAllConformers) const
{
    // The reference for telling a figure's own nodes from those of its followers; with several
    // figures the first one found is used.
    const KySkeleton* figure = m_figures.isEmpty() ? nullptr : m_figures.first();
    script.addLine(QStringLiteral("bone = target.findBone( %1 );").arg(kyLiteral(kyParentName(field->getBase()))), 1);
    script.addLine(QStringLiteral("if( bone != undefined )"), 1);
    script.addLine(QStringLiteral("bone.addNodeChild( base, true );"), 2);
    script.addLine(QStringLiteral("else"), 1);
    // If the target figure has no bone of that name, the base hangs from the skeleton itself.
    script.addLine(QStringLiteral("skeleton.addNodeChild( base, true );"), 2);
    script.addLine(QStringLiteral("bone = target.findBone( %1 );").arg(kyLiteral(kyParentName(field->getZone()))), 1);
    // The two forms differ in spacing only and do the same when run.
    if (m_mode == 2) {
        script.addLine(QStringLiteral("if(bone != undefined )"), 1);
        script.addLine(QStringLiteral("bone.addNodeChild( zone, true );"), 2);
    } else {
        script.addLine(QStringLiteral("if( bone != undefined )"), 1);
        script.addLine(QStringLiteral("bone.addNodeChild( zone,true );"), 2);
    }
    script.addLine(QStringLiteral("else"), 1);
    script.addLine(QStringLiteral("skeleton.addNodeChild( zone, true );"), 2);

    QStringList conformers;
    for (int i = 0; i < field->getNumModifiers(); ++i) {
        KyNode* node = KyWarpFieldParts::modifierNode(field->getModifier(i));
        if (!node)
            continue;
        const bool listed = m_nodes.contains(node);
        const KySkeleton* skeleton = node->getSkeleton();
        // In mode 2 a listed node may belong to a follower. In mode 4 the lists come from the
        // figure's side, so a follower's node is recognised by not being listed while its skeleton
        // follows the figure.
        const bool conforming = m_mode == 2 ? listed : (!listed && skeleton && skeleton->getFollowTarget() == figure);
        // Nodes of the figure itself are applied directly by bone name; this test comes first, so
        // they do not end up among the conformers.
        if (listed && skeleton == figure) {
            script.addLine(QStringLiteral("bone = target.findBone( %1 );").arg(kyLiteral(node->objectName())), 1);
            script.addLine(QStringLiteral("if( bone != undefined )"), 1);
            script.addLine(QStringLiteral("warpfield.applyToNode( bone );"), 2);
        } else if (conforming && !conformers.contains(node->objectName())
                   && (saveAllConformers || node->isSelected())) {
            conformers.append(node->objectName());
        }
    }
    for (const QString& name : std::as_const(conformers))
        script.addLine(QStringLiteral("target.addConformerTarget( warpfield, %1 );").arg(kyLiteral(name)), 1);
}

// Puts the script together from the mode and lists left by collect() and the stored settings. With
// mode 0 it holds just the helper class and the variables. In the other modes the script checks
// the selection again when it runs and shows a warning if it does not fit.
QString KyWarpFieldFilter::buildScript() const
{
    const KyWarpFieldSettings settings = KyWarpFieldSettings::read();
    KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr;
    KyScript script;
    writeClass(script, settings.saveCurFrame);
    for (const char* line : {"var warpfield;", "var base;", "var zone;", "var node;", "var bone;",
                             "var target = new WarpFieldTarget();"})
        script.addLine(QLatin1String(line), 0);

    if (m_mode == 1 || m_mode == 3) {
        script.addLine(QStringLiteral("node = Scene.getPrimarySelection();"), 0);
        script.addLine(QStringLiteral("if( node != undefined ){"), 0);
        // Paired with the accept() after the last field; both lie inside the same if block, so the
        // script never runs one without the other.
        script.addLine(QStringLiteral("UndoStack.beginHold();"), 1);
        for (const KyWarpField* field : m_fields) {
            int repeats = 1;
            // In mode 3 a field is written once for each of its modifiers on the primary node, so
            // two modifiers of one field there give two fields in the script. In mode 1 each field
            // is written once.
            if (m_mode == 3) {
                repeats = 0;
                for (int i = 0; i < field->getNumModifiers(); ++i)
                    repeats += KyWarpFieldParts::modifierNode(field->getModifier(i)) == primary ? 1 : 0;
            }
            for (int r = 0; r < repeats; ++r) {
                // The order matters: the nodes must exist before they are attached, and the values
                // are set on the variables that creation has just filled.
                writeCreation(script, field);
                script.addLine(QStringLiteral("node.addNodeChild( base, true );"), 1);
                script.addLine(QStringLiteral("node.addNodeChild( zone, true );"), 1);
                script.addLine(QStringLiteral("warpfield.applyToNode( node );"), 1);
                writeValues(script, field);
            }
        }
        script.addLine(QStringLiteral("UndoStack.accept( \"WarpField Preset\" );"), 1);
        script.addLine(QStringLiteral("}"), 0);
        script.addLine(QStringLiteral("else"), 0);
        script.addCode(QStringLiteral("\tMessageBox.warning( \"This action requires an item within the scene to be "
                                      "selected.\", \"Selection Error\", \"OK\", \"\" );\n"));
    } else if (m_mode == 2 || m_mode == 4) {
        script.addLine(QStringLiteral("var skeleton;"), 0);
        script.addCode(QStringLiteral("node = Scene.getPrimarySelection();\nif( node != undefined )\n\tskeleton = "
                                      "node.getSkeleton();\nif( node != undefined && skeleton != undefined ){\n"
                                      "\tUndoStack.beginHold();\n"));
        if (m_mode == 2)
            script.addLine(QStringLiteral("var target = new WarpFieldTarget( skeleton );"), 1);
        // This call, not the constructor, hands over the figure, as WarpFieldTarget() declares no
        // parameters. It has to precede the findBone() lines.
        script.addLine(QStringLiteral("target.setTarget( skeleton );"), 1);
        if (m_mode == 2 || settings.saveAll) {
            for (const KyWarpField* field : m_fields) {
                writeCreation(script, field);
                writeFigureParts(script, field, settings.saveAllConformers);
                writeValues(script, field);
            }
        }
        script.addLine(QStringLiteral("UndoStack.accept( \"WarpField Preset\" );"), 1);
        script.addLine(QStringLiteral("}"), 0);
        script.addLine(QStringLiteral("else"), 0);
        const QString warning = QStringLiteral("\tMessageBox.warning( \"This action requires a figure within the "
                                               "scene to be selected.\", \"Selection Error\", \"OK\", \"\" );\n");
        if (m_mode == 4)
            script.addCode(warning);
        else
            script.addLine(warning, 0);
    }
    return script.getCode();
}

// Saves what the last collect() found and returns the result of saveToFile(). The settings passed
// in are not used; buildScript() reads the stored ones itself.
unsigned int KyWarpFieldFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    KyScript script;
    script.addCode(buildScript());
    return script.saveToFile(filename, mode, QStringLiteral("WarpField Preset"));
}
