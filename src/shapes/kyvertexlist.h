#pragma once

#include "base/kycoreexport.h"
#include "base/kypnt3.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsimplearray.h"

// The positions of a mesh, shared between a mesh and its copies until one of them is made unique:
// one flat array of three floats a vertex.
class KYCORE_EXPORT KyVertexList : public KyRefCountedItem
{
public:
    KyVertexList();
    KyVertexList(const KyVertexList& other);
    ~KyVertexList() override;

    KyTSimpleArray<KyPnt3> points{256};
};
