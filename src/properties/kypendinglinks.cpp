#include "properties/kypendinglinks.h"

#include "base/kytsharedpointer.h"
#include "fileio/kyinfile.h"
#include "properties/kynumericproperty.h"
#include "properties/kypropertylink.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace {

struct KyPendingLinksPair
{
    const KyInFile* file;
    // Weak: a failed read may delete a property before its pair is dropped.
    QPointer<KyNumericProperty> property;
    // Held while listed; the last holder lets a converted link go. Converted links stay listed
    // until their read ends, as the reader still calls on every object it made.
    KyTSharedPointer<KyPropertyLink> link;
    bool converted;
};

QList<KyPendingLinksPair>& kyPendingLinksPairs()
{
    static QList<KyPendingLinksPair> pairs;
    return pairs;
}

bool kyPendingLinksListsFile(const KyInFile* file)
{
    for (const KyPendingLinksPair& pair : std::as_const(kyPendingLinksPairs())) {
        if (pair.file == file)
            return true;
    }
    return false;
}

} // namespace

void KyPendingLinks::add(const KyInFile* file, KyNumericProperty* prop, KyPropertyLink* link)
{
    if (!prop || !link)
        return;
    if (file && !kyPendingLinksListsFile(file)) {
        auto* reading = const_cast<KyInFile*>(file);
        QObject::connect(reading, &KyInFile::readFinished, reading,
                         [file] { KyPendingLinks::clear(file); }, Qt::SingleShotConnection);
    }
    kyPendingLinksPairs().append({file, prop, link, false});
}

void KyPendingLinks::convertAll(const KyInFile* file)
{
    // By index: a conversion may add pairs of another read.
    QList<KyPendingLinksPair>& pairs = kyPendingLinksPairs();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs[i].file != file || pairs[i].converted)
            continue;
        pairs[i].converted = true;
        KyNumericProperty* prop = pairs[i].property.data();
        const KyTSharedPointer<KyPropertyLink> link = pairs[i].link;
        if (prop)
            link->convertToController(prop);
    }
}

void KyPendingLinks::clear(const KyInFile* file)
{
    // Taken out first: a link let go here may take more with it.
    QList<KyPendingLinksPair> dropped;
    QList<KyPendingLinksPair>& pairs = kyPendingLinksPairs();
    for (qsizetype i = pairs.size() - 1; i >= 0; --i) {
        if (pairs[i].file == file)
            dropped.append(pairs.takeAt(i));
    }
}
