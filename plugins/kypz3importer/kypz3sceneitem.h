#pragma once

class KyNode;

// One figure, prop or other top-level item that an import made or touched; the finishing steps
// record the source file on its node.
struct KyPz3SceneItem
{
    KyNode* node = nullptr;
};
