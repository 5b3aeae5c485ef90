#pragma once

#include "u3dblock.h"
#include "u3dstringlist.h"

// The shaders of a model, one list per material group, second in its node's chain.
class U3DShadingModifier : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF45;
    explicit U3DShadingModifier(const U3DString& name);
    unsigned int write(U3DBitStream& stream) override;
    void addShadingList(const U3DStringList& shaders) { m_lists.append(shaders); }

private:
    U3DString m_name;
    U3DTList<U3DStringList> m_lists;
};
