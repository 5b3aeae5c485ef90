#pragma once

#include "kygroupmap.h"

#include <memory>

// The face ranges of a merged mesh, one entry per node appended, each holding the face counts the
// mesh had reached when the node's faces began.
class KyNodeGroupMap : public KyGroupMap
{
public:
    explicit KyNodeGroupMap(const QString& name = QString());
    ~KyNodeGroupMap() override;
    KyNodeGroupMap(const KyNodeGroupMap&) = delete;
    KyNodeGroupMap& operator=(const KyNodeGroupMap&) = delete;

    void addGroup(const QString& name, int firstTri, int firstQuad, int firstPoly);
    int getNumGroups() const;

    QString getTriGroup(int k) const override;
    QString getQuadGroup(int k) const override;
    QString getPolyGroup(int k) const override;
    QString getPatchGroup(int k) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
