#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

#include <memory>

class KyNumericProperty;
struct KyPropLink;

// How older files made one numeric property depend on others: for the driven property, the list
// of its driving properties, each with a scale and an offset. Such links are still read; once the
// file is in, each becomes ERC links on its property and is let go.
class KYCORE_EXPORT KyPropertyLink : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPropertyLink();
    ~KyPropertyLink() override;

    int getNumEntries() const;
    const KyPropLink& getEntry(int i) const;
    // Appends one delta ERC link per entry, in entry order, to prop's chain.
    void convertToController(KyNumericProperty* prop) const;

    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

private:
    // The count that opens sections 32 and 33; false when there is none, or when it is negative,
    // which makes the read fail.
    bool readCount(KyInFile* file, int& count);

    struct Private;
    std::unique_ptr<Private> d;
};
