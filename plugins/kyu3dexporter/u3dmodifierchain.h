#pragma once

#include "u3dblock.h"

// A chain of modifiers: a node with its shading, a model resource or a texture resource. Owns
// the blocks nested in it.
class U3DModifierChain : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF14;
    enum ChainType : quint32 { NodeChain = 0, ModelResourceChain = 1, TextureResourceChain = 2 };

    U3DModifierChain(const U3DString& name, ChainType chainType);
    ~U3DModifierChain() override;
    U3DModifierChain(const U3DModifierChain&) = delete;
    U3DModifierChain& operator=(const U3DModifierChain&) = delete;
    unsigned int write(U3DBitStream& stream) override;
    U3DBlock* getModifiers() const override;
    // The chain owns the modifier from the call on.
    void addModifier(U3DBlock* modifier);
    int getNumModifiers() const { return m_count; }

private:
    U3DString m_name;
    ChainType m_chainType;
    U3DBlock* m_first = nullptr;
    U3DBlock* m_last = nullptr;
    int m_count = 0;
};
