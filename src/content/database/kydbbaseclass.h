#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

struct sqlite3;
class Ky_ExecuteSQL;
class SSL;

// One connection to a content database file, with its executor and statement library. Every
// access to any database of the process holds one recursive lock, taken through this class.
class KYCORE_EXPORT Ky_DB_BaseClass
{
public:
    virtual ~Ky_DB_BaseClass();
    Ky_DB_BaseClass(const Ky_DB_BaseClass&) = delete;
    Ky_DB_BaseClass& operator=(const Ky_DB_BaseClass&) = delete;

    QString B_GetDatabaseName() const;
    bool B_OpenDatabaseConnection(QString& text);
    bool B_CloseDatabaseConnection(QString& text);

    // Both always succeed; the lock is recursive, so the thread that holds it may lock again.
    bool B_LockDatabase(QString& text);
    bool B_UnlockDatabase(QString& text);
    static int B_GetDatabaseLockCount();
    static int B_GetDatabaseLockCallCounter();
    static int B_GetDatabaseUnLockCallCounter();

    virtual bool DestroyAndRecreateTheDatabase(QString& text) = 0;
    virtual bool TruncateAllTables(QString& text) = 0;

    // Runs statements of the library by number; points back at this object.
    Ky_ExecuteSQL* executor = nullptr;
    SSL* statements = nullptr;

protected:
    Ky_DB_BaseClass();
    // An empty name throws the C string "Empty database name exception".
    virtual void B_SetDatabaseName(QString& name);
    virtual void SetDatabaseName(QString name) = 0;
    bool B_IsDBConnectionPointerNULL() const;

private:
    friend class Ky_ContentSearch;
    friend class Ky_ExecuteSQL;
    friend class Ky_TBL_BaseClass;
    friend class Ky_TBL_Categories;
    friend struct KyContentDbTestAccess;

    void B_SetDatabaseConnectionPtr(sqlite3* connection);
    sqlite3* B_GetDatabaseConnectionPtr() const;
    sqlite3** B_GetAddressOfDatabaseConnectionPtr();

    sqlite3* m_connection = nullptr;
    QString m_name;
};
