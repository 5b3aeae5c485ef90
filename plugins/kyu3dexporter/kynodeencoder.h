#pragma once

class KyNode;
class KyU3DOutFile;

// Turns one scene node into blocks of the file: a prop through its own posed geometry.
class KyNodeEncoder
{
public:
    explicit KyNodeEncoder(KyNode* node);
    virtual ~KyNodeEncoder();

    virtual unsigned int encode(KyU3DOutFile& file);

    // Picks the encoder for the node's class: figures, lights and cameras (when the file's
    // options ask for them), then anything with geometry.
    static unsigned int dispatch(KyNode* node, KyU3DOutFile& file);

protected:
    KyNode* getNode() const { return m_node; }

private:
    KyNode* m_node;
};
