#pragma once

#include "base/kycoreexport.h"
#include "base/kysourcefiledata.h"

// The record of the file and the geometry group that an element's mesh was taken from.
class KYCORE_EXPORT KyGeomSourceFileData : public KySourceFileData
{
    Q_OBJECT
public:
    explicit KyGeomSourceFileData(const QString& sourcePath = QString(),
                                  const QString& groupName = QString());
    ~KyGeomSourceFileData() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

    QString getGroupName() const;
    void setGroupName(const QString& name);

private:
    QString m_groupName;
};
