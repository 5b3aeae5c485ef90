// The Poser importer's channels: which property of a node each channel line drives, the lines of
// a channel's block that set its label, default, limits, sensitivity and visibility, the value
// parameters made on the fly, the rotation order that the rotate channels give, and the channel
// groups that arrange a node's properties.
#include "kypz3importer.h"

#include "kypz3units.h"

#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3channelgroup.h"
#include "kypz3channelgrouptree.h"
#include "kypz3inputfile.h"
#include "kypz3new.h"
#include "kypz3nodeitem.h"

#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kylight.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "rigging/kymorph.h"
#include "rigging/kyposerjointparam.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"

#include <QtGui/QColor>

namespace {


// The transform component of an axis letter, or -1 for any other character.
int kyPz3Axis(const char* keyword, int at)
{
    // A keyword that ends at or before `at` has no axis letter, so a bare "scale" asked for
    // position 5 yields -1.
    if (qstrlen(keyword) <= uint(at))
        return -1;
    switch (keyword[at]) {
    case 'X':
        return 0;
    case 'Y':
        return 1;
    case 'Z':
        return 2;
    default:
        return -1;
    }
}

// Gives null for an axis outside 0 to 2, so the result of kyPz3Axis, -1 included, can be passed in
// unchecked.
KyFloatProperty* kyPz3ScaleControl(KyNode* node, int axis)
{
    switch (axis) {
    case 0:
        return node->getXScaleControl();
    case 1:
        return node->getYScaleControl();
    case 2:
        return node->getZScaleControl();
    default:
        return nullptr;
    }
}

} // namespace

// Returns the position of the operation in the names table, or -1 when the keyword is no value
// operation. "valueOpTimes" loses its first 7 characters and matches "Times", giving 3. That
// number is what readChannelCommon hands to readValueOp, so reordering the table changes the
// meaning of the codes.
int KyPZ3Importer::valueOpCode(const char* keyword)
{
    if (qstrncmp(keyword, "valueOp", 7) != 0)
        return -1;
    static const char* const names[] = {"DeltaAdd", "DivideInto", "DivideBy", "Times", "Minus", "Plus"};
    for (int i = 0; i < 6; ++i) {
        if (qstrcmp(keyword + 7, names[i]) == 0)
            return i;
    }
    return -1;
}

// Clears what the previous channel left behind, so that a channel line which finds no property
// leaves m_curChannel null rather than pointing at the channel before it.
void KyPZ3Importer::beginChannel()
{
    m_curChannel = nullptr;
    m_transformComponent = NoComponent;
    m_isColorChannel = false;
    m_colorIndex = 0;
    m_keyTimeWarned = false;
}

// Matches the keyword of a channel line against the known kinds, picks the property to drive and
// sets m_mode, which decides how the lines that follow are read. Returns false just where a
// required name is missing and an error was reported. Some kinds that do not fit the node, such as
// "focal" outside a camera, return true with m_mode unchanged and no current channel.
bool KyPZ3Importer::readChannels(char** tokens, int count)
{
    if (!m_curNode)
        qDebug("NULL m_curNode");
    beginChannel();
    const char* kind = tokens[0];
    const bool named = count >= 2;

    // The transform channels enter the name map under the channel's name.
    const auto takeTransform = [&](KyFloatProperty* property, TransformComponent component) {
        // A null property still enters ChannelBody: the lines of its block are then read as usual,
        // and readChannelLimit and readChannelCommon pass over the settings that need a channel.
        m_curChannel = property;
        m_transformComponent = component;
        if (property && !m_isPoseFile && named)
            addChannelName(property, joinTokens(tokens, 1, count));
        m_mode = ChannelBody;
    };

    // The keyword must be exactly "rotate" plus one axis letter. Anything longer or shorter falls
    // through to the tests below and ends up ignored.
    if (qstrncmp(kind, "rotate", 6) == 0 && qstrlen(kind) == 7 && kyPz3Axis(kind, 6) >= 0) {
        if (!m_curNode) {
            m_mode = Ignore;
            return true;
        }
        const int axis = kyPz3Axis(kind, 6);
        KyFloatProperty* controls[] = {m_curNode->getXRotControl(), m_curNode->getYRotControl(),
                                       m_curNode->getZRotControl()};
        // The sequence in which the rotate lines arrive is what determines the node's rotation
        // order, so this has to run for them in file order. The cast below counts on the rotation
        // components being consecutive in x, y, z order, matching the controls array.
        addRotationAxis(m_curNode, axis);
        takeTransform(controls[axis], TransformComponent(XRot + axis));
        return true;
    }
    if (qstrncmp(kind, "translate", 9) == 0) {
        if (!m_curNode) {
            m_mode = Ignore;
            return true;
        }
        auto* bone = qobject_cast<KyBone*>(m_curNode);
        // For a bone carrying the "PoserIKTarget" data item, readChannelLimit leaves the default
        // value untouched when it meets "initValue". Any other node taking a translate line sets
        // the flag back to false.
        m_skipKeys = bone && bone->findDataItem(QStringLiteral("PoserIKTarget"));
        if (auto* camera = qobject_cast<KyCamera*>(m_curNode)) {
            auto* light = qobject_cast<KyLight*>(camera);
            // A camera moves only along its dolly channels; of the lights only a spot moves.
            const bool taken = light ? qobject_cast<KySpotLight*>(light) != nullptr
                                     : named && qstrncmp(tokens[1], "dolly", 5) == 0;
            if (!taken) {
                m_skipKeys = false;
                return true;
            }
        }
        const int axis = kyPz3Axis(kind, 9);
        KyFloatProperty* property = nullptr;
        if (axis == 0)
            property = m_curNode->getXPosControl();
        else if (axis == 1)
            property = m_curNode->getYPosControl();
        else if (axis == 2)
            property = m_curNode->getZPosControl();
        if (!property)
            qDebug("Translation channel not found");
        takeTransform(property, property ? TransformComponent(XTrans + axis) : NoComponent);
        return true;
    }
    // The third argument of beginJointChannel is the parameter type: 0 for joint, 1 for twist, 2
    // for smoothScale and 3 for curve. The number given to kyPz3Axis is the length of the
    // keyword's stem, where its axis letter stands.
    if (qstrcmp(kind, "jointX") == 0 || qstrcmp(kind, "jointY") == 0 || qstrcmp(kind, "jointZ") == 0)
        return beginJointChannel(tokens, count, 0, kyPz3Axis(kind, 5));
    if (qstrcmp(kind, "twistX") == 0 || qstrcmp(kind, "twistY") == 0 || qstrcmp(kind, "twistZ") == 0)
        return beginJointChannel(tokens, count, 1, kyPz3Axis(kind, 5));
    if (qstrcmp(kind, "smoothScaleX") == 0 || qstrcmp(kind, "smoothScaleY") == 0
        || qstrcmp(kind, "smoothScaleZ") == 0)
        return beginJointChannel(tokens, count, 2, kyPz3Axis(kind, 11));
    if (qstrcmp(kind, "curve") == 0)
        return beginJointChannel(tokens, count, 3, -1);
    const bool propagating = qstrncmp(kind, "propagatingScale", 16) == 0;
    if (propagating || qstrncmp(kind, "scale", 5) == 0) {
        if (!m_curNode) {
            m_mode = Ignore;
            return true;
        }
        const int length = propagating ? 16 : 5;
        // A keyword with nothing after its stem drives the uniform scale. "scaleY" has its letter
        // at position 5 and drives the y scale, and "propagatingScaleY" has it at 16 and drives
        // the same control.
        if (int(qstrlen(kind)) == length) {
            takeTransform(m_curNode->getScaleControl(), UniformScale);
        } else {
            const int axis = kyPz3Axis(kind, length);
            KyFloatProperty* property = kyPz3ScaleControl(m_curNode, axis);
            takeTransform(property, property ? TransformComponent(XScale + axis) : NoComponent);
        }
        return true;
    }
    const bool red = qstrcmp(kind, "kdRed") == 0;
    const bool green = qstrcmp(kind, "kdGreen") == 0;
    if (red || green || qstrcmp(kind, "kdBlue") == 0) {
        if (!m_curNode) {
            m_mode = Ignore;
            return true;
        }
        // The red, green and blue channels share the one "Color" property. m_colorIndex tells
        // readChannelLimit which component a value belongs to, and m_isColorChannel keeps a "name"
        // line of one component from relabelling the whole colour.
        m_curChannel = m_curNode->findProperty(QStringLiteral("Color"));
        if (!m_curChannel)
            qDebug("Color channel not found");
        m_colorIndex = red ? 0 : green ? 1 : 2;
        m_isColorChannel = true;
        m_mode = ChannelBody;
        return true;
    }
    if (qstrcmp(kind, "kdIntensity") == 0) {
        if (!m_curNode) {
            m_mode = Ignore;
            return true;
        }
        m_curChannel = m_curNode->findProperty(QStringLiteral("Intensity"));
        if (!m_curChannel)
            qDebug("Intensity channel not found");
        // Index 3 lies outside the 0 to 2 that readChannelLimit accepts as a colour component.
        // m_isColorChannel stays false, so a "name" line does relabel the intensity.
        m_colorIndex = 3;
        m_mode = ChannelBody;
        return true;
    }
    if (qstrcmp(kind, "targetGeom") == 0)
        return beginMorphChannel(tokens, count);
    if (qstrcmp(kind, "focal") == 0) {
        // The camera of the block: camera blocks keep no figure, so the node is asked.
        if (auto* camera = qobject_cast<KyBasicCamera*>(m_curNode)) {
            m_curChannel = camera->getFocalLengthChannel();
            m_mode = ChannelBody;
        }
        return true;
    }
    if (qstrcmp(kind, "liteFalloffEnd") == 0) {
        if (auto* spot = qobject_cast<KySpotLight*>(m_curNode)) {
            m_curChannel = spot->getSpreadAngleControl();
            m_mode = ChannelBody;
        }
        return true;
    }
    if (qstrcmp(kind, "groups") == 0) {
        if (m_curNode) {
            // The tree collects the groups while the block is read; closeChannels applies it to
            // the node and releases it. A tree still held from an earlier "groups" line is
            // destroyed by this assignment.
            m_groupTree = std::make_unique<KyPz3ChannelGroupTree>();
            m_mode = Groups;
        } else {
            m_mode = Ignore;
        }
        return true;
    }
    if (qstrcmp(kind, "valueParm") == 0) {
        if (!named) {
            reportError(tr("No name was given for the valueParm channel"));
            return false;
        }
        if (!m_curNode) {
            m_mode = Ignore;
            return true;
        }
        // In a pose file this can be null, because getValueProperty makes no new parameter there;
        // the body is read all the same.
        m_curChannel = getValueProperty(m_curNode, joinTokens(tokens, 1, count));
        m_mode = ChannelBody;
        return true;
    }
    if (qstrcmp(kind, "geomChan") == 0) {
        if (!m_curNode) {
            qDebug("No current node for geomChan channel.");
            m_mode = Ignore;
            return true;
        }
        const KyObject* object = m_curNode->getObject();
        m_curChannel = object ? object->getGeometryControl() : nullptr;
        m_mode = ChannelBody;
        return true;
    }
    if (qstrcmp(kind, "deformerPropChan") == 0) {
        // Cleared before any early return, so that a line which fails to find a deformer does not
        // leave the previous one current.
        m_curDeformer = nullptr;
        if (!m_curNode || !m_curNode->getObject()) {
            m_mode = Ignore;
            return true;
        }
        if (!named) {
            reportError(tr("No deformer name was specified"));
            return false;
        }
        QString name = joinTokens(tokens, 1, count);
        splitFigureIndex(name);
        m_curDeformer = findOrMakeDeformerModifier(m_curNode, name);
        if (!m_curDeformer) {
            m_mode = Ignore;
            return true;
        }
        m_curChannel = m_curDeformer->modifier->getValueChannel();
        m_mode = DeformerChannel;
        return true;
    }
    if (qstrcmp(kind, "pointAtParm") == 0) {
        if (!m_curNode) {
            m_mode = Ignore;
            return true;
        }
        // The node to point at comes later, in the "pointAtTarget" line of the body, which
        // readPointAtTarget resolves.
        m_curChannel = m_curNode->getPointAtControl();
        m_mode = ChannelBody;
        return true;
    }
    m_mode = Ignore;
    return true;
}

// Finds the joint parameter for the channel and makes it current in m_curJointParam, not in
// m_curChannel. Types 0 to 2 come with an axis, while a curve (3) passes -1 and gets neither
// driver nor axis here. A missing name returns false; a missing node or one that is no bone is
// reported, and reading goes on with m_mode unchanged.
bool KyPZ3Importer::beginJointChannel(char** tokens, int count, int type, int axis)
{
    const bool curve = type == 3;
    if (count < 2) {
        reportError(curve ? tr("No curve parameter name was specified") : tr("No joint parameter name was specified"));
        return false;
    }
    if (!m_curNode) {
        reportWarning(curve ? tr("NULL node pointer for curve parameter!") : tr("NULL node pointer for joint parameter!"));
        return true;
    }
    auto* bone = qobject_cast<KyBone*>(m_curNode);
    if (!bone) {
        qDebug(curve ? "Wrong type of node for curve parameter on line %d!" : "Wrong type of node for joint parameter on line %d!",
               m_file ? m_file->lineNumber : 0);
        return true;
    }
    const QString name = joinTokens(tokens, 1, count);
    m_curJointParam = getJointParam(getNodeItem(bone), name, type);
    if (!m_curJointParam) {
        m_mode = Ignore;
        return true;
    }
    if (!curve) {
        // A name with "_" is driven by another actor, which "otherActor" names.
        if (!name.contains(QLatin1Char('_')))
            m_curJointParam->setDriver(bone);
        if (axis >= 0)
            m_curJointParam->setAxis(KyPoserJointParam::ParamAxis(axis));
    }
    m_mode = JointParam;
    return true;
}

// Records one more rotate axis for the node and works out the order afresh from the axes known so
// far. The first two settle it, since the third is whatever remains. For Z, Y, X the order is ZXY
// after the first line, ZYX after the second, and the third does not alter it. Once closeChannels
// has fixed the order, further calls do nothing.
void KyPZ3Importer::addRotationAxis(KyNode* node, int axis)
{
    KyPz3NodeItem* item = getNodeItem(node);
    if (item->rotationOrderFixed)
        return;
    // rotAxes is filled up to three entries; a fourth axis is reported and the order found so far
    // is kept.
    if (item->numRotAxes >= 3) {
        reportError(tr("Too many rotational degrees of freedom specified"));
        return;
    }
    item->rotAxes[item->numRotAxes++] = short(axis);
    const int first = item->rotAxes[0];
    // With a single axis known, -1 matches neither comparison below, so the order falls to that
    // axis's default: XYZ, YXZ or ZXY.
    const int second = item->numRotAxes > 1 ? item->rotAxes[1] : -1;
    KyRotationOrder::RotOrder order = KyRotationOrder::XYZ;
    switch (first) {
    case 0:
        order = second == 2 ? KyRotationOrder::XZY : KyRotationOrder::XYZ;
        break;
    case 1:
        order = second == 2 ? KyRotationOrder::YZX : KyRotationOrder::YXZ;
        break;
    default:
        order = second == 1 ? KyRotationOrder::ZYX : KyRotationOrder::ZXY;
        break;
    }
    item->rotationOrder = KyRotationOrder(order);
}

// ---------------------------------------------------------------------------------------------
// Channel bodies

float KyPZ3Importer::channelScale() const
{
    // Translations are lengths and need the conversion between Poser's units and this system's;
    // rotations and ordinary scale factors do not. The range test relies on the translation
    // components being consecutive.
    if (m_transformComponent >= XTrans && m_transformComponent <= ZTrans)
        return kyPz3Units;
    // The uniform scale of a warp field zone is treated as a length too, so it takes the same
    // factor as a translation.
    if (m_transformComponent == UniformScale && m_curChannel
        && qobject_cast<KyWarpFieldZone*>(m_curChannel->getOwner()))
        return kyPz3Units;
    return 1.0f;
}

// Reads a default, limit, sensitivity or clamping line into the current channel. `handled` tells
// the caller whether the keyword was one of these; when it is false the result is true and the
// line may be tried elsewhere. Without a current channel no keyword is handled, and "initValue"
// counts just when `withDefault` is set. The result is false when the value is missing.
bool KyPZ3Importer::readChannelLimit(char** tokens, int count, bool scaled, bool withDefault, bool& handled)
{
    handled = false;
    if (!m_curChannel)
        return true;
    const char* keyword = tokens[0];
    enum { Init, Min, Max, Tracking, Force } which;
    if (qstrcmp(keyword, "initValue") == 0 && withDefault)
        which = Init;
    else if (qstrcmp(keyword, "min") == 0)
        which = Min;
    else if (qstrcmp(keyword, "max") == 0)
        which = Max;
    else if (qstrcmp(keyword, "trackingScale") == 0)
        which = Tracking;
    else if (qstrcmp(keyword, "forceLimits") == 0)
        which = Force;
    else
        return true;
    handled = true;
    if (count < 2) {
        reportError(tr("No value specified"));
        return false;
    }
    // Parsed before the keyword is told apart, so with `scaled` set the unit factor is passed for
    // "trackingScale" as well as for the default and the limits.
    const float value = parseWatchedFloat(tokens[1], scaled ? channelScale() : 1.0f);
    auto* floatProperty = qobject_cast<KyFloatProperty*>(m_curChannel);
    auto* intProperty = qobject_cast<KyIntProperty*>(m_curChannel);
    auto* numeric = qobject_cast<KyNumericProperty*>(m_curChannel);
    // A colour's word is no number a channel's limits or default could mean.
    auto* color = qobject_cast<KyColorProperty*>(m_curChannel);
    switch (which) {
    case Init:
        if (m_skipKeys)
            break;
        if (floatProperty) {
            floatProperty->setDefaultValue(value);
        } else if (color) {
            if (m_colorIndex >= 0 && m_colorIndex <= 2) {
                // Takes the present default apart and replaces one component, so that the three
                // colour channels build up one colour in turn. A value of 0.5 gives 127.5, cut to
                // 127; 1.2 gives 306, held to 255.
                QColor rgb = QColor::fromRgba(QRgb(color->getDefaultValue()));
                const int component = int(qBound(0.0f, value * 255.0f, 255.0f));
                if (m_colorIndex == 0)
                    rgb.setRed(component);
                else if (m_colorIndex == 1)
                    rgb.setGreen(component);
                else
                    rgb.setBlue(component);
                color->setDefaultValue(int(rgb.rgba()));
            }
        } else if (intProperty) {
            // The conversion cuts towards zero, so 2.9 becomes 2; integer limits below are cut the
            // same way.
            intProperty->setDefaultValue(int(value));
        }
        break;
    case Min:
    case Max:
        if (color)
            break;
        if (floatProperty)
            which == Min ? floatProperty->setMin(value) : floatProperty->setMax(value);
        else if (intProperty)
            which == Min ? intProperty->setMin(int(value)) : intProperty->setMax(int(value));
        // A limit beyond 9999 in its own direction is taken to mean no limit, and clamping is
        // switched off. A min of exactly -9999 leaves the flag alone. Since "forceLimits" sets the
        // same flag, whichever line comes last decides.
        if (numeric && (which == Min ? value < -9999.0f : value > 9999.0f))
            numeric->setIsClamped(false);
        break;
    case Tracking:
        // Zero or a negative sensitivity is passed over and the property keeps the one it has.
        if (value > 0.0f && floatProperty)
            floatProperty->setSensitivity(value);
        break;
    case Force:
        // A nonzero value switches clamping on; zero does not switch it off.
        if (numeric && parseInt(tokens[1]) != 0)
            numeric->setIsClamped(true);
        break;
    }
    return true;
}

// Handles the lines that do not set a number on the channel: its label, value operations,
// visibility and the start of its keys. `handled` is true from the outset and is taken back at the
// end for an unknown keyword, so the return value matters to the caller just when `handled` is
// true.
bool KyPZ3Importer::readChannelCommon(char** tokens, int count, bool& handled)
{
    handled = true;
    const char* keyword = tokens[0];
    if (qstrcmp(keyword, "name") == 0) {
        if (count < 2)
            reportWarning(tr("No name specified"));
        else if (m_curChannel && !m_isColorChannel)
            m_curChannel->setLabel(joinTokens(tokens, 1, count));
        return true;
    }
    if (const int operation = valueOpCode(keyword); operation >= 0)
        return readValueOp(tokens, count, operation);
    if (qstrcmp(keyword, "hidden") == 0) {
        // The alternate-geometry selector stays in view: it is how the user picks the shape.
        if (count >= 2 && m_curChannel && !qobject_cast<KyEnumProperty*>(m_curChannel))
            m_curChannel->setHidden(parseInt(tokens[1]) != 0);
        return true;
    }
    if (qstrcmp(keyword, "keys") == 0) {
        // From here on the lines belong to the key list and no longer to the channel's settings.
        m_mode = Keys;
        return true;
    }
    handled = false;
    return true;
}

// Offers the line to readChannelLimit, then to readChannelCommon, and last looks for
// "pointAtTarget". A keyword none of them knows is skipped without a message, so unfamiliar
// settings do not stop the import.
bool KyPZ3Importer::readChannelBody(char** tokens, int count)
{
    bool handled = false;
    if (!readChannelLimit(tokens, count, true, true, handled))
        return false;
    if (handled)
        return true;
    const bool goOn = readChannelCommon(tokens, count, handled);
    if (handled)
        return goOn;
    if (qstrcmp(tokens[0], "pointAtTarget") == 0)
        return readPointAtTarget(tokens, count);
    return true;
}

// Resolves the named target, first within the figure whose index splitFigureIndex returns, then
// among the scene items. If neither has it, the property keeps the node it had. A missing channel
// returns false, whereas a channel of another type is reported and reading goes on.
bool KyPZ3Importer::readPointAtTarget(char** tokens, int count)
{
    if (!m_curChannel) {
        reportError(tr("No current channel for pointAtTarget"));
        return false;
    }
    auto* pointAt = qobject_cast<KyNumericNodeProperty*>(m_curChannel);
    if (!pointAt) {
        reportError(tr("Wrong channel type for pointAtTarget"));
        return true;
    }
    QString name = joinTokens(tokens, 1, count);
    const int figureIndex = splitFigureIndex(name);
    KyNode* target = nullptr;
    if (KySkeleton* figure = getFigure(figureIndex, false))
        target = figure->findNodeChild(name, true);
    if (!target) {
        // The search runs through to the end, so of several items with the same name the last one
        // becomes the target. An item without a name of its own is compared by its node's label.
        for (int i = 0; i < m_sceneItems.count(); ++i) {
            const KyPz3SceneItem& item = m_sceneItems.at(i);
            if (!item.node)
                continue;
            const QString itemName = item.name.isEmpty() ? item.node->getLabel() : item.name;
            if (itemName == name)
                target = item.node;
        }
    }
    if (target)
        pointAt->setNode(target);
    return true;
}

// Finds the node's value parameter by name or makes one. A pose file makes none, so there an
// unknown name gives null. An existing property that is not a float also gives null, and no second
// one is made under that name.
KyFloatProperty* KyPZ3Importer::getValueProperty(KyNode* node, const QString& name)
{
    if (!node) {
        qDebug("NULL node passed to KyPZ3Importer::getValueProperty()");
        return nullptr;
    }
    if (name.isEmpty()) {
        qDebug("NULL node name passed to KyPZ3Importer::getValueProperty()");
        return nullptr;
    }
    if (KyProperty* found = findChannelProperty(node, name))
        return qobject_cast<KyFloatProperty*>(found);
    if (m_isPoseFile)
        return nullptr;
    auto* property = kyPz3New<KyFloatProperty>();
    property->setObjectName(name);
    property->setIsUserProperty(true);
    property->setCanAnimate(true);
    node->addProperty(property);
    // Entered in the name map as readChannels does for the transform channels, under the name
    // given in the file.
    addChannelName(property, name);
    return property;
}

// ---------------------------------------------------------------------------------------------
// Channel groups

bool KyPZ3Importer::readGroups(char** tokens, int count)
{
    // Between "groups" and its first "groupNode" no other keyword has a meaning, so the rest is
    // skipped.
    if (qstrcmp(tokens[0], "groupNode") == 0)
        beginGroupNode(tokens, count);
    return true;
}

// Opens a group in the tree, both for the outermost groups, from readGroups, and for nested ones,
// from readGroupNode. Without a name or a tree it reports an error and ignores what follows.
void KyPZ3Importer::beginGroupNode(char** tokens, int count)
{
    if (count < 2) {
        reportError(tr("No name specified for groupNode"));
        m_mode = Ignore;
        return;
    }
    if (!m_groupTree) {
        reportError(tr("Found 'groupNode' outside of 'groups'."));
        m_mode = Ignore;
        return;
    }
    QString name = joinTokens(tokens, 1, count);
    // applyChannelGroups joins group names with "/" into a path, so a slash inside a name would
    // read as a further level. "Left/Right" becomes "Left-Right"; backslashes are replaced
    // likewise.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    // The transforms are filed where this system keeps a node's transforms.
    if (name == QLatin1String("Transforms"))
        m_groupTree->open(QStringLiteral("General"));
    // For "Transforms" this is the second level opened by a single "groupNode", which
    // closeGroupNode has to match with two closes.
    m_groupTree->open(name);
    m_mode = GroupNode;
}

bool KyPZ3Importer::readGroupNode(char** tokens, int count)
{
    const char* keyword = tokens[0];
    if (qstrcmp(keyword, "groupNode") == 0) {
        beginGroupNode(tokens, count);
        return true;
    }
    KyPz3ChannelGroup* group = m_groupTree ? m_groupTree->current() : nullptr;
    if (qstrcmp(keyword, "collapsed") == 0) {
        if (count < 2)
            reportError(tr("No value specified for collapsed"));
        else if (!group)
            reportError(tr("No current channel group for 'collapsed'."));
        else
            group->collapsed = parseInt(tokens[1]) != 0;
        return true;
    }
    if (qstrcmp(keyword, "parmNode") == 0) {
        if (count < 2) {
            reportError(tr("No parmNode name specified"));
            return false;
        }
        if (!group)
            reportError(tr("No current channel group for 'parmNode'."));
        else
            group->parameters.append(joinTokens(tokens, 1, count));
        return true;
    }
    return true;
}

void KyPZ3Importer::closeGroupNode()
{
    if (!m_groupTree)
        return;
    // "Transforms" was opened inside a "General" of its own.
    const KyPz3ChannelGroup* closed = m_groupTree->current();
    // Asked before the close below, which makes another group the current one.
    const bool transforms = closed && closed->name == QLatin1String("Transforms");
    m_groupTree->close();
    if (transforms)
        m_groupTree->close();
}

// Applies the collected groups once the channels have been read, so that parameters made on the
// way can be found by name, and then releases the tree, even when there is no node to apply it to.
void KyPZ3Importer::closeChannels()
{
    if (m_groupTree) {
        if (m_curNode)
            applyChannelGroups(m_curNode, m_groupTree->root(), QString());
        m_groupTree.reset();
    }
    if (!m_curNode)
        return;
    KyPz3NodeItem* item = getNodeItem(m_curNode);
    // Fixes the order, so that rotate lines in a later block for the same node neither change it
    // nor run into the limit of three axes. A node that had no rotate channel stays open to a
    // later block.
    if (item->numRotAxes > 0)
        item->rotationOrderFixed = true;
}

// Walks the siblings in a loop and the children by recursion, giving each property the path of its
// group, such as "General/Transforms". A group that the node's property group tree lacks is not
// arranged, but its children are still visited.
void KyPZ3Importer::applyChannelGroups(KyNode* node, const KyPz3ChannelGroup* group, const QString& parentPath)
{
    KyPropertyGroupTree* groups = node->getPropertyGroups();
    const KyObject* object = node->getObject();
    for (; group; group = group->next) {
        const QString path = parentPath.isEmpty() ? group->name : parentPath + QLatin1Char('/') + group->name;
        QList<KyProperty*> found;
        for (const QString& name : group->parameters) {
            KyProperty* property = node->findProperty(name);
            // A name that is no property of the node itself may be a morph on its object; the
            // morph's value channel is then filed instead. Names that match neither are left out.
            if (!property && object) {
                if (auto* morph = qobject_cast<KyMorph*>(object->findModifier(name)))
                    property = morph->getValueChannel();
            }
            if (property) {
                property->setPath(path);
                found.append(property);
            }
        }
        // Looked up after the paths have been set, so the search sees the groups as the moved
        // properties leave them.
        if (KyPropertyGroup* filed = groups ? groups->findChild(path) : nullptr) {
            // Moving to the front from last to first keeps the file's order: for A, B, C it moves
            // C, then B, then A, which leaves A, B, C ahead of whatever else the group holds.
            for (qsizetype i = found.size() - 1; i >= 0; --i)
                filed->movePropertyToIndex(found.at(i), 0);
            filed->setCollapsed(group->collapsed);
        }
        applyChannelGroups(node, group->firstChild, path);
    }
}
