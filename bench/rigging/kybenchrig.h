#pragma once

// The rigging benchmarks' fixtures: made on first use and let go of before the core ends, since
// they hold elements of the core. rest is copied into the working mesh before every pass.
#include "base/kypnt3.h"
#include "base/kytsharedpointer.h"
#include "shapes/kyvertexmesh.h"

#include <cstring>
#include <memory>
#include <vector>

template <class T>
std::unique_ptr<T>& kyBenchFixtureHolder()
{
    static std::unique_ptr<T> fixture;
    return fixture;
}

template <class T>
T& kyBenchFixture()
{
    std::unique_ptr<T>& holder = kyBenchFixtureHolder<T>();
    if (!holder)
        holder = std::make_unique<T>();
    return *holder;
}

// Rest positions and the working mesh the modifiers move.
struct KyBenchWorkingMesh
{
    std::vector<KyPnt3> rest;
    KyTSharedPointer<KyVertexMesh> mesh;

    void reset() { std::memcpy(mesh->getVerticesPtr(), rest.data(), rest.size() * sizeof(KyPnt3)); }
};
