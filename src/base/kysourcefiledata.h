#pragma once

#include "base/kycoreexport.h"
#include "base/kyelementdata.h"

#include <QtCore/QString>

// The record of the file an element was imported from, saved with the element. It can also give
// the path in the runtime-relative notation of the content libraries, the colon-separated form
// that begins ":Runtime:".
class KYCORE_EXPORT KySourceFileData : public KyElementData
{
    Q_OBJECT
public:
    explicit KySourceFileData(const QString& sourcePath = QString());
    ~KySourceFileData() override;

    void loadSection(KyInFile* file, short sectionId) override;
    // Files written under an old misspelt item name come back under the right one.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

public slots:
    virtual QString getSourceFilePath() const;
    virtual void setSourceFilePath(const QString& path);
    // The path from its "Runtime" folder on, separators turned into colons; empty when there is
    // no such folder.
    virtual QString getPoserRuntimeRelativePath() const;

protected:
    KySourceFileData(const char* itemName, const QString& sourcePath);

    // Reads one string of the section into value; an empty or missing string leaves it.
    static void readStringSection(KyInFile* file, QString& value);

private:
    QString m_sourcePath;
};
