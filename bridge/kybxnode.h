#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class KyGeometry;
class KyNode;
class KyProperty;
class KyShape;
class QColor;
class IKyBxProp;
struct KyBxChannelInfo;

// The node conventions that every adapter follows: which nodes are props, transforms, labels,
// colours and channel records in the host's forms. Null output pointers receive nothing.
class KyBxNode
{
public:
    // Neither a bone nor a skeleton, and, once brought up to date, with an object whose current
    // shape has geometry.
    static bool isProp(KyNode* node);
    // The props among the node's children, in child order.
    static QList<KyNode*> childProps(KyNode* node);
    // A new prop adapter of the index-th of them, null for an index outside the list.
    static IKyBxProp* childProp(KyNode* node, int index);

    // The node's current shape after bringing it up to date, null without an object.
    static KyShape* currentShape(KyNode* node);
    static KyGeometry* geometry(KyShape* shape);

    static void localTransform(const KyNode* node, float pos[3], float rot[4], float scale[9]);
    static void orientation(const KyNode* node, float rot[4]);
    static void origin(const KyNode* node, float pos[3]);
    static void color(const QColor& color, float rgb[3]);
    // Fills the record for a float property (limits, raw value, flags) and answers whether it has
    // limits; any other property gives value 0, hidden, and false.
    static bool channelInfo(KyProperty* property, KyBxChannelInfo* info);

    // The label, or the name when the label is empty.
    static QString labelOrName(const KyNode* node);
    static const unsigned short* utf16(const QString& text);
};
