#pragma once

#include "kypz3binmorphfile.h"

#include "base/kytsharedpointer.h"

#include <QtCore/QString>

class KyMorph;
class KyNode;

// A binary morph file that a figure names. The file's index is read on the first request; copies
// made after that share it, copies made before read their own.
class KyPz3BinMorph
{
public:
    KyPz3BinMorph() = default;
    explicit KyPz3BinMorph(const QString& fileName)
        : m_fileName(fileName)
    {
    }

    // Reads the deltas of the morph of the node from the file into the morph's deltas.
    bool loadDeltas(KyMorph* morph, KyNode* node);

    QString getFileName() const { return m_fileName; }
    KyPz3BinMorphFile* getFile() const { return m_file.getPointer(); }

private:
    QString m_fileName;
    KyTSharedPointer<KyPz3BinMorphFile> m_file;
};
