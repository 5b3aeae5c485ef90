#pragma once

// The root of a file a fuzz target reads, as a scene is: it points at two objects the file
// defines, so that reading it resolves the file's pointers as a scene load does. Like a scene, it
// owns the two it takes and lets go of them with itself.
#include "base/kybase.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

template <typename First, typename Second>
class KyFuzzRoot : public KyBase
{
public:
    QPointer<First> first;
    QPointer<Second> second;

    // The second may go with the first: the pointers know.
    ~KyFuzzRoot() override
    {
        delete first.data();
        delete second.data();
    }

    void save(KyOutFile* file) const override
    {
        file->writePointerSection(1, first.data(), 0);
        file->writePointerSection(2, second.data(), 0);
    }
    void loadSection(KyInFile* file, short sectionId) override
    {
        if (sectionId == 1 || sectionId == 2)
            file->readPointer();
    }
    void setPointer(const KyInFile*, short sectionId, short, KyBase* target) override
    {
        if (sectionId == 1)
            first = qobject_cast<First*>(target);
        else if (sectionId == 2)
            second = qobject_cast<Second*>(target);
    }
};

// The folder the target writes what it read back into.
inline QString& kyFuzzFolder()
{
    static QString folder;
    return folder;
}

inline unsigned int kyFuzzWriteRoot(const KyBase* root, const QString& path)
{
    KyOutFile out(path, QStringLiteral("Scene"), QString());
    unsigned int result = out.open(true);
    if (result == 0)
        result = out.write(root);
    out.close();
    return result;
}
