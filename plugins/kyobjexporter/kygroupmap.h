#pragma once

#include <QtCore/QString>

// Names the group each face of a prepared mesh came from, by kind of face and index within that
// kind, so a writer can emit its group statements without knowing how the mesh was merged.
class KyGroupMap
{
public:
    virtual ~KyGroupMap();

    virtual QString getTriGroup(int k) const = 0;
    virtual QString getQuadGroup(int k) const = 0;
    virtual QString getPolyGroup(int k) const = 0;
    virtual QString getPatchGroup(int k) const = 0;
};
