#pragma once

#include "base/kycoreexport.h"
#include "base/kystorable.h"
#include "base/kyvec3.h"
#include "rigging/kymorphdelta.h"

#include <memory>

// The sparse shape of a morph: per-vertex offsets in insertion order, with the vertex count of
// the mesh they were made for (-1 when unknown). A set lives in a ".ksd" file of its own, is shared
// by file name between the morphs that name it and is read the first time one of them applies it.
// Several deltas may name one vertex; they add up.
class KYCORE_EXPORT KyMorphDeltas : public KyStorable
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMorphDeltas();

    bool usesDeferredLoading() const override;
    QString getExtension() const override;
    QString getFiletype() const override;
    bool needsSave(const QString& fileName) const override;
    void setStorablePaths(const QString& path) override;
    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    // 0x202 when a section's count did not fit its bytes, else the base result.
    unsigned int finishLoad(const KyInFile* file) override;

    // The contiguous deltas (getNumDeltas() of them) for the morphs' loops.
    const KyMorphDelta* getDeltas() const;
    // The three floats of delta i, or null with a warning.
    const float* getDelta(int i) const;
    // The largest vertex index of any delta, -1 for an empty set; kept up to date as the set
    // changes, so a morph checks its deltas against a mesh with one comparison.
    int getMaxVertexIndex() const;
    // Appends the deltas in order without looking for existing ones, as addDelta without the
    // check does one by one, and tells the listeners once; a negative vertex index is refused
    // with addDelta's warning. The number appended.
    int appendDeltas(const KyMorphDelta* deltas, int count);
    // The same in two steps for a reader that converts deltas in place: room for count deltas
    // behind the last, for the caller to fill (the set is otherwise unchanged), then the count it
    // filled appended as appendDeltas appends them, given the smallest and the largest vertex
    // index among them, which the filling saw. Nothing may change the set in between.
    KyMorphDelta* getAppendSpace(int count);
    int appendFilled(int count, int smallestIndex, int largestIndex);

public slots:
    int addDelta(int vertIdx, const KyVec3& delta, bool checkForDuplicates = true);
    int addDelta(int vertIdx, float x, float y, float z, bool checkForDuplicates = true);
    unsigned int setDelta(int index, const KyVec3& delta);
    void removeVertex(int vertIdx);
    void removeDuplicateDeltas();
    void removeAllDeltas();
    void setVertCount(int n);
    int getVertCount() const;
    bool loadDeltas();
    bool hasDeltas() const;
    int getNumDeltas() const;
    int getDeltaIndex(int i) const;
    int getVertexDeltaIndex(int vertIdx) const;
    KyVec3 getDeltaVec(int i) const;

signals:
    void deltaListChanged();
    void deltaValueChanged();

protected:
    ~KyMorphDeltas() override;
    void writeData(KyOutFile* file) const override;

private:
    // Drops what the vertex-to-delta index and the largest index know after a removal.
    void listShrunk();
    // Keeps the deltas keep() accepts, in order, and announces a removal.
    template <class Keep>
    void keepDeltas(Keep keep);

    struct Private;
    std::unique_ptr<Private> d;
};
