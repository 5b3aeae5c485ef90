#include "content/database/kytblbaseclass.h"

Ky_TBL_BaseClass::~Ky_TBL_BaseClass() = default;

QString Ky_TBL_BaseClass::GetTableName() const
{
    return m_tableName;
}

void Ky_TBL_BaseClass::SetTableName(QString name)
{
    m_tableName = name;
}
