/*
 * Holds the helpers that the adapters share: logging a failure, finding props and shapes, and
 * turning the core's vectors, rotations, colours, channels and text into plain values for the
 * host. Prop lookup runs from childProp through childProps and isProp to currentShape and
 * geometry, where a node without an object, shape or geometry drops out. The helpers keep no state
 * of their own, so any text or array they fill belongs to the caller.
 */
#include "kybxnode.h"

#include "kybxadapter.h"
#include "kybxprop.h"

#include "base/kyapp.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"

#include <QtGui/QColor>

#include <exception>
#include <stdexcept>

// Call this only from inside a catch block: it rethrows the current exception to learn its type,
// and a bare throw with none active ends the program. The outer try keeps a failure while logging
// from leaving this noexcept function.
void kyBxLogFailure() noexcept
{
    try {
        QString text;
        try {
            throw;
        } catch (const QString& message) {
            text = message;
        } catch (const char* message) {
            text = QString::fromLocal8Bit(message);
        } catch (const std::exception& e) {
            text = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        // Covers exceptions of unknown type as well as those that carry an empty message.
        if (text.isEmpty())
            text = QStringLiteral("Unknown Exception");
        // Without an application object there is no log to write to, and the message is dropped.
        if (kyApp)
            kyApp->log(QStringLiteral("Bridge: %1").arg(text));
    } catch (...) {
    }
}

bool KyBxNode::isProp(KyNode* node)
{
    // Bones and skeletons are ruled out before the shape is asked for, so they never count as
    // props, even with geometry, and are not updated by this test.
    if (!node || qobject_cast<KyBone*>(node) || qobject_cast<KySkeleton*>(node))
        return false;
    return geometry(currentShape(node)) != nullptr;
}

QList<KyNode*> KyBxNode::childProps(KyNode* node)
{
    QList<KyNode*> props;
    if (!node)
        return props;
    const int count = node->getNumNodeChildren();
    for (int i = 0; i < count; ++i) {
        KyNode* child = node->getNodeChild(i);
        if (isProp(child))
            props << child;
    }
    return props;
}

IKyBxProp* KyBxNode::childProp(KyNode* node, int index)
{
    // The index counts props, not children: with children bone, prop, prop, index 0 gives the
    // second child.
    if (index < 0)
        return nullptr;
    // The list is built anew on each call, so indexes can shift when children are added or
    // removed, and a loop over all props tests every child each time.
    const QList<KyNode*> props = childProps(node);
    return index < props.size() ? kyBxMake<KyBxProp>(props.at(index)) : nullptr;
}

KyShape* KyBxNode::currentShape(KyNode* node)
{
    if (!node)
        return nullptr;
    // Asking for a shape is not a pure read, since it updates the node first; isProp and the prop
    // lists do so too.
    node->update(false);
    KyObject* object = node->getObject();
    return object ? object->getCurrentShape() : nullptr;
}

KyGeometry* KyBxNode::geometry(KyShape* shape)
{
    return shape ? shape->getGeometry() : nullptr;
}

// The node must not be null, but each output array may be, and is then skipped.
void KyBxNode::localTransform(const KyNode* node, float pos[3], float rot[4], float scale[9])
{
    if (pos) {
        const KyVec3 p = node->getLocalPos();
        pos[0] = p.x;
        pos[1] = p.y;
        pos[2] = p.z;
    }
    if (rot)
        node->getLocalRot().getValue(rot[0], rot[1], rot[2], rot[3]);
    if (scale) {
        const KyMatrix3 m = node->getLocalScale();
        // Stored row by row, so row 1, column 2 lands in scale[5].
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                scale[row * 3 + column] = m.get(row, column);
        }
    }
}

void KyBxNode::orientation(const KyNode* node, float rot[4])
{
    if (node && rot)
        node->getOrientation().getValue(rot[0], rot[1], rot[2], rot[3]);
}

void KyBxNode::origin(const KyNode* node, float pos[3])
{
    if (!node || !pos)
        return;
    const KyVec3 p = node->getOrigin();
    pos[0] = p.x;
    pos[1] = p.y;
    pos[2] = p.z;
}

void KyBxNode::color(const QColor& color, float rgb[3])
{
    if (!rgb)
        return;
    // Maps the 0 to 255 components to the range 0 to 1, so 51 becomes 0.2.
    rgb[0] = float(color.red()) / 255.0f;
    rgb[1] = float(color.green()) / 255.0f;
    rgb[2] = float(color.blue()) / 255.0f;
}

bool KyBxNode::channelInfo(KyProperty* property, KyBxChannelInfo* info)
{
    if (!info)
        return false;
    auto* channel = qobject_cast<KyFloatProperty*>(property);
    // A null property or one of another type is reported as a hidden channel with value 0; min,
    // max and unlimited are not written.
    if (!channel) {
        info->value = 0.0f;
        info->hidden = true;
        return false;
    }
    info->hidden = channel->isHidden();
    // Takes the raw value, not the one from getValue that the light and magnet adapters use.
    info->value = float(channel->getRawValue());
    float min = 0.0f;
    float max = 0.0f;
    // The core answers whether a side is open; the host is told whether the channel is limited.
    const bool limited = !channel->getMinMax(min, max);
    info->min = min;
    info->max = max;
    info->unlimited = !limited;
    // False thus has three causes: no info to fill, no float channel, or a channel that is not
    // limited.
    return limited;
}

QString KyBxNode::labelOrName(const KyNode* node)
{
    const QString label = node->getLabel();
    return label.isEmpty() ? node->getName() : label;
}

const unsigned short* KyBxNode::utf16(const QString& text)
{
    // The pointer leads into the string's own storage and holds only while that string lives
    // unchanged, so callers should pass a member, not a temporary.
    return reinterpret_cast<const unsigned short*>(text.utf16());
}
