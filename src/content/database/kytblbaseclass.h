#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

class Ky_DB_BaseClass;

// What every table of the content database has: its name and the database it lives in.
class KYCORE_EXPORT Ky_TBL_BaseClass
{
public:
    virtual ~Ky_TBL_BaseClass();
    QString GetTableName() const;

protected:
    Ky_TBL_BaseClass() = default;
    virtual void SetTableName(QString name);
    Ky_DB_BaseClass* m_db = nullptr;

private:
    QString m_tableName;
};
