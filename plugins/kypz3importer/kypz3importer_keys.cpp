// The Poser importer's channel keys: the keys blocks, the keys of plain channels set at once, and
// the transform keys gathered per frame of a node body and applied when the body closes, with the
// node's rotation order, the cameras' dolly frame, mirrored hands and the rotation-limits question.
#include "kypz3importer.h"

#include "kypz3units.h"

#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3inputfile.h"
#include "kypz3nodeitem.h"

#include "base/kyapp.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "rigging/kywarpfieldzone.h"

#include <QtGui/QColor>

#include <climits>

namespace {


// Gathers keys while channels are read and writes them to properties in batches. A key waits until
// a following line names its interpolation or another key begins, and is then routed: transform
// components go to a record per frame, float channels to a list set in one call, other channels
// straight to their property. The records are applied together later, because a camera's position
// at a frame depends on its rotation at the same frame. Frames become times through the scene's
// time step.
KyFloatProperty::InterpolationType kyPz3Interpolation(int code)
{
    // The codes are those readKeys() passes on: 2 for "lin", 3 for "con". Code 1, for "spl" or a
    // key with no interpolation line, falls to the default.
    switch (code) {
    case 2:
        return KyFloatProperty::LINEAR_INTERP;
    case 3:
        return KyFloatProperty::CONSTANT_INTERP;
    default:
        return KyFloatProperty::TCB_INTERP;
    }
}

} // namespace

bool KyPZ3Importer::readKeys(char** tokens, int count)
{
    const char* keyword = tokens[0];
    // Only the first letter is tested, so any keyword starting with k is read as a key.
    if (keyword[0] == 'k') {
        // The waiting key got no interpolation line of its own, so it is stored as a spline key
        // before the new one overwrites it.
        if (m_keyPending)
            storePendingKey(1);
        if (count < 3) {
            reportError(tr("Not enough values specified to define a key"));
            return true;
        }
        // Added in 64 bits so the sum cannot wrap: 2147483600 with a current frame of 100 gives
        // 2147483700, which is cut to 2147483647.
        const qint64 frame = qint64(parseInt(tokens[1])) + m_curFrame;
        m_pendingKeyFrame = int(qBound<qint64>(qint64(INT_MIN), frame, qint64(INT_MAX)));
        m_pendingKeyValue = parseWatchedFloat(tokens[2]);
        m_keyPending = true;
        return true;
    }
    if (qstrcmp(keyword, "spl") == 0)
        storePendingKey(1);
    else if (qstrcmp(keyword, "lin") == 0)
        storePendingKey(2);
    else if (qstrcmp(keyword, "con") == 0)
        storePendingKey(3);
    return true;
}

void KyPZ3Importer::storePendingKey(int code)
{
    // An interpolation line with no key before it, or a second one after the same key, has nothing
    // to store.
    if (!m_keyPending)
        return;
    // Cleared before the checks below, so a key dropped for its time does not come back with the
    // next line.
    m_keyPending = false;
    // The keys of a dial come by the thousand: its class, and the time step, are looked at once a
    // keys block (the step changes only between blocks, with a movie's frame rate).
    if (m_keyedChannel != m_curChannel || !m_curChannel) {
        // The gathered keys belong to the previous channel, so they must be written before
        // m_keyedFloat is replaced below.
        setBlockKeys();
        m_keyedChannel = m_curChannel;
        // Colour channels are ruled out first: they need the component index that setKey() takes,
        // which the list of float keys does not hold.
        m_keyedFloat = qobject_cast<KyColorProperty*>(m_curChannel) ? nullptr : qobject_cast<KyFloatProperty*>(m_curChannel);
        m_keyStep = kyScene ? kyScene->getTimeStep() : 0;
    }
    const KyTime step = m_keyStep;
    // Multiplied in 64 bits and tested before narrowing. With a step of 160, frame 13421772 gives
    // 2147483520 and fits, while 13421773 gives 2147483680 and is dropped.
    const qint64 time = qint64(m_pendingKeyFrame) * step;
    if (time < INT_MIN || time > INT_MAX) {
        // Once a channel: the rest of its keys lie as far out.
        if (!m_keyTimeWarned)
            reportWarning(tr("Key frame %1 lies beyond the time line; the key was dropped").arg(m_pendingKeyFrame));
        m_keyTimeWarned = true;
        return;
    }
    // Reached only by keys that fit the time line, so a dropped key does not stretch the last
    // frame.
    if (m_pendingKeyFrame > m_lastKeyFrame)
        m_lastKeyFrame = m_pendingKeyFrame;
    // A transform component takes precedence over m_curChannel; its key waits for
    // applyTransformKeys().
    if (m_transformComponent != NoComponent) {
        addTransformKey(m_pendingKeyFrame, m_pendingKeyValue, code);
    } else if (m_curChannel) {
        if (m_keyedFloat)
            m_blockKeys.push_back({KyTime(time), m_pendingKeyValue});
        else
            setKey(m_curChannel, m_pendingKeyFrame, m_pendingKeyValue, m_colorIndex, code);
    }
}

// Writes to m_keyedFloat, the channel the keys were gathered for, because m_curChannel may have
// moved on by now. The list is emptied even when there is no float channel, so keys cannot leak
// into the next block.
void KyPZ3Importer::setBlockKeys()
{
    if (m_keyedFloat)
        m_keyedFloat->setLinearKeys(m_blockKeys.data(), int(m_blockKeys.size()));
    m_blockKeys.clear();
}

void KyPZ3Importer::setKey(KyProperty* property, int frame, float value, int colorIndex, int)
{
    const KyTime time = KyTime(qint64(frame) * (kyScene ? kyScene->getTimeStep() : 0));
    if (auto* color = qobject_cast<KyColorProperty*>(property)) {
        // Indexes 0 to 2 are red, green and blue. Index 3 is accepted but sets nothing; anything
        // else is logged.
        if (colorIndex < 0 || colorIndex > 3) {
            qDebug("Color Index out of range in KyPZ3Importer::setKey()");
            return;
        }
        if (colorIndex == 3)
            return;
        // A key carries one component, so the other two are taken from the property's present
        // colour.
        QColor rgb = color->getColorValue();
        // Cut to 0 to 255 and truncated: 0.5 gives 127, 1.5 gives 255.
        const int component = int(qBound(0.0f, value * 255.0f, 255.0f));
        if (colorIndex == 0)
            rgb.setRed(component);
        else if (colorIndex == 1)
            rgb.setGreen(component);
        else
            rgb.setBlue(component);
        color->setColorValue(time, rgb);
        return;
    }
    // Morphs, dials and the other plain channels are keyed linearly whatever the file says.
    if (auto* floatProperty = qobject_cast<KyFloatProperty*>(property)) {
        floatProperty->setValue(time, value);
        return;
    }
    // The fraction is dropped, so 2.9 is keyed as 2.
    if (auto* intProperty = qobject_cast<KyIntProperty*>(property))
        intProperty->setValue(time, int(value));
}

// Merges the components of a frame into one record, whichever order their channels come in. A
// second key for the same frame and component replaces the first.
void KyPZ3Importer::addTransformKey(int frame, float value, int code)
{
    // The map holds indexes rather than pointers, since push_back() may move the records.
    int index = m_transformKeyByFrame.value(frame, -1);
    if (index < 0) {
        index = int(m_transformKeys.size());
        Pz3Key record;
        record.frame = frame;
        m_transformKeys.push_back(record);
        m_transformKeyByFrame.insert(frame, index);
    }
    Pz3Key& record = m_transformKeys[size_t(index)];
    const int field = int(m_transformComponent);
    record.values[field] = value;
    record.codes[field] = (unsigned char)code;
    // The mask tells which components really have a key: field 4 sets bit 0x10.
    record.mask |= 1u << field;
}

void KyPZ3Importer::applyTransformKeys(KyNode* node, std::vector<Pz3Key>& records, float version)
{
    if (!node) {
        // The frame map holds indexes into the records, so the two must always be emptied
        // together, here and at the end.
        records.clear();
        m_transformKeyByFrame.clear();
        return;
    }
    // Must come before getRotationOrder() below, whose result turns the camera's translation.
    if (const KyPz3NodeItem* item = findNodeItem(node))
        node->setRotationOrder(item->rotationOrder);
    auto* camera = qobject_cast<KyBasicCamera*>(node);
    const bool zone = !camera && qobject_cast<KyWarpFieldZone*>(node);
    const KyRotationOrder order = node->getRotationOrder();
    const KyTime step = kyScene ? kyScene->getTimeStep() : 0;
    // Mirrored when the hand that is posed is not the one the file was written for.
    const bool mirror = m_handSide != 2 && (m_handSide == 1) != m_handFileIsLeft;
    // The order has to match the component numbers: 0 to 2 position, 3 to 5 rotation, 6 uniform
    // scale, 7 to 9 the axis scales. A null control is passed over in the loop.
    KyFloatProperty* const controls[10] = {
        node->getXPosControl(),   node->getYPosControl(),   node->getZPosControl(),   node->getXRotControl(),
        node->getYRotControl(),   node->getZRotControl(),   node->getScaleControl(),  node->getXScaleControl(),
        node->getYScaleControl(), node->getZScaleControl()};
    for (Pz3Key& record : records) {
        const KyTime time = KyTime(qint64(record.frame) * step);
        float* v = record.values;
        // Changes the record itself, so the rotation keys written below are mirrored too. X
        // rotation and position stay as read.
        if (mirror) {
            v[YRot] = -v[YRot];
            v[ZRot] = -v[ZRot];
        }
        KyVec3 translation(v[XTrans] * kyPz3Units, v[YTrans] * kyPz3Units, v[ZTrans] * kyPz3Units);
        if (camera) {
            KyVec3 rotation(v[XRot], v[YRot], v[ZRot]);
            // Below version 4 both rotation and position change sign. This has to precede the
            // dolly offset, or the 277.98 would be negated as well.
            if (version < 4.0f) {
                rotation = rotation * -1.0f;
                translation = translation * -1.0f;
                v[XRot] = rotation.x;
                v[YRot] = rotation.y;
                v[ZRot] = rotation.z;
            }
            // The dolly moves along the camera's own axes, from where Poser puts its cameras.
            translation.z = camera->isPerspective() ? translation.z + 277.98f : 360.0f;
            // The whole vector is turned, so a Y rotation of 90 degrees carries the dolly distance
            // over to the X axis. Each position key thus needs the frame's complete rotation.
            KyQuat turn;
            turn.setValue(order, rotation * kyPz3DegreesToRadians);
            translation = turn.multVec(translation);
        }
        // A zone's uniform scale is converted like a length; its axis scales stay plain factors.
        if (zone)
            v[UniformScale] *= kyPz3Units;
        for (int field = 0; field < 10; ++field) {
            // Components without a key in this frame get none, though their values have taken part
            // in the translation above.
            if (!(record.mask & (1u << field)) || !controls[field])
                continue;
            const KyFloatProperty::InterpolationType interpolation = kyPz3Interpolation(record.codes[field]);
            if (field <= ZTrans) {
                const float position = field == XTrans ? translation.x : field == YTrans ? translation.y : translation.z;
                controls[field]->setValue(time, position, interpolation);
            } else if (field <= ZRot) {
                // Rotations stay in degrees here; radians were needed only for the camera's turn.
                setRotationKey(node, controls[field], time, v[field], interpolation);
            } else {
                controls[field]->setValue(time, v[field], interpolation);
            }
        }
    }
    records.clear();
    m_transformKeyByFrame.clear();
}

void KyPZ3Importer::setRotationKey(KyNode* node, KyFloatProperty* property, KyTime time, float value,
                                   KyFloatProperty::InterpolationType interpolation)
{
    // The answer is 0 until the question has been put, then 1 for limits off or 2 for limits kept.
    // The user is thus asked once, at the first value outside a clamped control's range; without a
    // window the limits are kept.
    if (m_limitsAnswer == 0 && property->isClamped()) {
        float low = 0.0f;
        float high = 0.0f;
        property->getMinMax(low, high);
        if (value < low || value > high) {
            KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
            m_limitsAnswer = window && window->askTurnOffLimits() ? 1 : 2;
            if (m_limitsAnswer == 1) {
                auto* bone = qobject_cast<KyBone*>(node);
                // A bone stands for its whole skeleton, so all its bones are freed at once, before
                // the value below is set.
                turnOffLimits(bone ? bone->getSkeleton() : node);
            }
        }
    }
    property->setValue(time, value, interpolation);
}

void KyPZ3Importer::turnOffLimits(KyNode* node)
{
    if (!node) {
        reportWarning(tr("NULL pointer passed to KyPZ3Importer::turnOffLimits()"));
        return;
    }
    // A skeleton's bones are freed first, one call each; its own three rotations follow below like
    // any other node's.
    if (auto* skeleton = qobject_cast<KySkeleton*>(node)) {
        QList<KyBone*> bones;
        skeleton->getAllBones(bones);
        for (KyBone* bone : std::as_const(bones))
            turnOffLimits(bone);
    }
    for (KyFloatProperty* rotation : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
        rotation->setIsClamped(false);
}
