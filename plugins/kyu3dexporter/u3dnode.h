#pragma once

#include "u3dblock.h"

// A scene-graph node block with its parents, each a name and a transform of 16 floats by rows.
class U3DNode : public U3DBlock
{
public:
    struct Parent
    {
        U3DString name;
        float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    };

    U3DNode(quint32 type, const U3DString& name);
    void addParent(const Parent& parent) { m_parents.append(parent); }
    virtual unsigned int writeParents(U3DBitStream& stream);

protected:
    U3DString m_name;

private:
    U3DTList<Parent> m_parents;
};
