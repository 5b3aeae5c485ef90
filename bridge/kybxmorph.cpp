/*
 * Presents a morph and its sparse deltas, each a vertex index with an offset. Construction loads
 * the deltas if needed and fixes the vertex, delta and property counts, which later calls use as
 * index limits. The name, the value channel and the deltas themselves are read on demand.
 */
#include "kybxmorph.h"

#include "kybxnode.h"
#include "kybxproperty.h"
#include "kybxpropertygroup.h"

#include "base/kyvec3.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"

KyMorphDeltas* KyBxMorph::loadedDeltas(KyMorph* morph)
{
    KyMorphDeltas* deltas = morph ? morph->getDeltas() : nullptr;
    if (!deltas)
        return nullptr;
    // Reads the file only when no deltas are present, so wrapping the same morph again does not
    // reload them. The object is returned even if the load brings nothing, and the delta count may
    // then be 0.
    if (!deltas->hasDeltas())
        deltas->loadFromFile();
    return deltas;
}

// The morph must not be null: loadedDeltas accepts that, but the property count and label do not.
// The counts read m_deltas, so it has to be initialised first.
KyBxMorph::KyBxMorph(KyMorph* morph)
    : m_morph(morph), m_deltas(loadedDeltas(morph)), m_vertexCount(m_deltas ? m_deltas->getVertCount() : 0),
      m_numDeltas(m_deltas ? m_deltas->getNumDeltas() : 0), m_numProperties(morph->getNumProperties()),
      m_label(morph->getLabel())
{
}

const unsigned short* KyBxMorph::getLabel()
{
    return KyBxNode::utf16(m_label);
}

const char* KyBxMorph::getName()
{
    return kyBxGuard<const char*>(nullptr, [this]() {
        m_name = m_morph->getName().toLocal8Bit();
        return m_name.constData();
    });
}

bool KyBxMorph::getValueInfo(KyBxChannelInfo* info)
{
    return kyBxGuard(false, [&]() { return KyBxNode::channelInfo(m_morph->getValueChannel(), info); });
}

int KyBxMorph::getVertexCount()
{
    return m_vertexCount;
}

int KyBxMorph::getNumDeltas()
{
    return m_numDeltas;
}

void KyBxMorph::getDelta(int index, int* vertex, float delta[3])
{
    kyBxGuardVoid([&]() {
        // A bad index is reported as vertex -1 and the offset is left unchanged. With 3 deltas,
        // index 3 gives -1.
        if (index < 0 || index >= m_numDeltas || !m_deltas) {
            if (vertex)
                *vertex = -1;
            return;
        }
        // Either output may be null, so a caller can ask for the vertex or the offset alone.
        if (vertex)
            *vertex = m_deltas->getDeltaIndex(index);
        if (delta) {
            const KyVec3 v = m_deltas->getDeltaVec(index);
            delta[0] = v.x;
            delta[1] = v.y;
            delta[2] = v.z;
        }
    });
}

IKyBxPropertyGroup* KyBxMorph::getFirstPropertyGroup()
{
    return kyBxGuard<IKyBxPropertyGroup*>(nullptr, [this]() { return KyBxPropertyGroup::first(m_morph); });
}

int KyBxMorph::getNumProperties()
{
    return m_numProperties;
}

IKyBxProperty* KyBxMorph::getProperty(int index)
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [&]() -> IKyBxProperty* {
        // Checked against the count from construction, the same one getNumProperties returns.
        if (index < 0 || index >= m_numProperties)
            return nullptr;
        return KyBxProperty::make(m_morph->getProperty(index));
    });
}
