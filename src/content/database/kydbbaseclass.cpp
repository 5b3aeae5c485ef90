/*
 * Opens and closes the SQLite connection of one database object and hands out the lock that all
 * such objects share. The name must be set before the open. A second open is refused while a
 * connection is held, and a close puts the pointer back to null, so the object can be opened
 * again. Open, close, lock and unlock leave "Success" or a prefixed error in their text argument.
 */
#include "content/database/kydbbaseclass.h"

#include "content/database/kydbreport.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyssl.h"

#include <QtCore/QMutex>

#include <sqlite3.h>

namespace {

// One lock for every database object of the process, alive from the library's load to its
// unload, before any database object can exist.
QRecursiveMutex kyDatabaseMutex;
// The three counters change only while the mutex is held. The first is the current nesting depth
// and the other two only grow: from zero, two nested locks and one unlock leave 1, 2 and 1.
int kyLockCount = 0;
int kyLockCallCounter = 0;
int kyUnlockCallCounter = 0;

const QString kyOpenPrefix = QStringLiteral("DB_ERROR: Ky_DB_BaseClass::B_OpenDatabaseConnection( )->");
const QString kyClosePrefix = QStringLiteral("DB_ERROR: Ky_DB_BaseClass::B_CloseDatabaseConnection( )->");

// Returns false in every case, so a caller can store, report and return a failure in one
// statement.
bool kyBaseFail(QString& text, const QString& prefix, const char* reason)
{
    text = prefix + QLatin1String(reason);
    kyDbReport(text);
    return false;
}

} // namespace

Ky_DB_BaseClass::Ky_DB_BaseClass()
    : executor(new Ky_ExecuteSQL)
    , statements(new SSL)
{
}

Ky_DB_BaseClass::~Ky_DB_BaseClass()
{
    // The connection itself is the owner's to close; the kept statements go with the executor.
    delete executor;
    delete statements;
}

// The name is read when a connection is opened, so a change leaves an open connection on its old
// file.
void Ky_DB_BaseClass::B_SetDatabaseName(QString& name)
{
    if (name.isEmpty())
        throw "Empty database name exception";
    m_name = name;
}

QString Ky_DB_BaseClass::B_GetDatabaseName() const
{
    return m_name;
}

bool Ky_DB_BaseClass::B_IsDBConnectionPointerNULL() const
{
    return m_connection == nullptr;
}

void Ky_DB_BaseClass::B_SetDatabaseConnectionPtr(sqlite3* connection)
{
    m_connection = connection;
}

sqlite3* Ky_DB_BaseClass::B_GetDatabaseConnectionPtr() const
{
    return m_connection;
}

// Gives the address of the member itself, so a write through it replaces the connection this
// object holds.
sqlite3** Ky_DB_BaseClass::B_GetAddressOfDatabaseConnectionPtr()
{
    return &m_connection;
}

bool Ky_DB_BaseClass::B_OpenDatabaseConnection(QString& text)
{
    text.clear();
    try {
        if (m_connection)
            return kyBaseFail(text, kyOpenPrefix, "A database connection is already open; cannot open it twice");
        if (m_name.isEmpty())
            return kyBaseFail(text, kyOpenPrefix,
                              "A database connection open operation on an empty database name is not allowed");
        sqlite3* connection = nullptr;
        const int rc = sqlite3_open_v2(m_name.toUtf8().constData(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open may still hand back a handle, which holds memory until closed.
            sqlite3_close(connection);
            return kyBaseFail(text, kyOpenPrefix, "A call to the /sqlite3_open( )/ method call failed");
        }
        // Extended codes tell a uniqueness clash from the other constraint failures.
        sqlite3_extended_result_codes(connection, 1);
        // Stored only once the open has succeeded, so a failed open leaves the pointer null and
        // may be tried again.
        m_connection = connection;
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        return kyBaseFail(text, kyOpenPrefix, "Unknown, unhandled exception caught");
    }
}

bool Ky_DB_BaseClass::B_CloseDatabaseConnection(QString& text)
{
    text.clear();
    try {
        if (!m_connection)
            return kyBaseFail(text, kyClosePrefix, "Database connection close operation attempted with a NULL database pointer");
        // SQLite refuses a plain close with SQLITE_BUSY while prepared statements remain, so the
        // kept ones are finalised first.
        executor->FinalizeStatements();
        if (sqlite3_close(m_connection) == SQLITE_OK) {
            m_connection = nullptr;
            text = QStringLiteral("Success");
            return true;
        }
        text = kyClosePrefix + QStringLiteral("SQLite error: ") + QString::fromUtf8(sqlite3_errmsg(m_connection));
        kyDbReport(text);
        // Whatever still holds it, the connection is given up; SQLite frees it once it can.
        sqlite3_close_v2(m_connection);
        m_connection = nullptr;
        return false;
    } catch (...) {
        return kyBaseFail(text, kyClosePrefix, "Unknown, unhandled exception caught");
    }
}

bool Ky_DB_BaseClass::B_LockDatabase(QString& text)
{
    text.clear();
    kyDatabaseMutex.lock();
    ++kyLockCallCounter;
    ++kyLockCount;
    text = QStringLiteral("Success");
    return true;
}

bool Ky_DB_BaseClass::B_UnlockDatabase(QString& text)
{
    text.clear();
    ++kyUnlockCallCounter;
    // Counted down before the release, because afterwards another thread may already be changing
    // the counters. The calling thread must hold the lock.
    --kyLockCount;
    kyDatabaseMutex.unlock();
    text = QStringLiteral("Success");
    return true;
}

int Ky_DB_BaseClass::B_GetDatabaseLockCount()
{
    return kyLockCount;
}

int Ky_DB_BaseClass::B_GetDatabaseLockCallCounter()
{
    return kyLockCallCounter;
}

int Ky_DB_BaseClass::B_GetDatabaseUnLockCallCounter()
{
    return kyUnlockCallCounter;
}
