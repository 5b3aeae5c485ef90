#pragma once

#include "base/kycoreexport.h"
#include "base/kyelementdata.h"
#include "base/kyfileiosettings.h"

#include <QtCore/QByteArray>

class KyElement;
class KyFileIO;

// The options a shape's geometry was read with and the class of the reader that read it, so that
// another file meant to line up with that geometry (a level of detail of its mesh) is read the
// same way, without asking again. Kept with the shape while the program runs; not written to
// files.
class KYCORE_EXPORT KyReadOptionsData : public KyElementData
{
    Q_OBJECT
public:
    KyReadOptionsData(const QByteArray& reader, const KyFileIOSettings& options);
    ~KyReadOptionsData() override;

    // The record on the element, or null.
    static const KyReadOptionsData* find(const KyElement* element);
    // What the reader read the element with, replacing an older record.
    static void record(KyElement* element, const KyFileIO& reader, const KyFileIOSettings& options);
    // The source's record, when it has one, onto the target.
    static void copy(const KyElement* source, KyElement* target);
    static void copySettings(const KyFileIOSettings& from, KyFileIOSettings& to);

    QByteArray getReader() const;
    const KyFileIOSettings& getOptions() const;

private:
    static void place(KyElement* element, const QByteArray& reader, const KyFileIOSettings& options);

    QByteArray m_reader;
    KyFileIOSettings m_options;
};
