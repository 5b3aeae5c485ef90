#pragma once

#include "base/kycoreexport.h"
#include "content/database/kytblbaseclass.h"

// The catalogue's files, one row each: name, folder, creation time and the user's texts. Name and
// folder together identify a row, without regard to letter case.
class KYCORE_EXPORT Ky_TBL_Content : public Ky_TBL_BaseClass
{
public:
    ~Ky_TBL_Content() override;

    // id receives the new row's identifier, or -1 on failure.
    bool AddContent(int& id, QString& filename, QString& path, QString& creationTimestamp, QString& description,
                    QString& keywords, QString& metadata, QString& text);
    // A missing file gives false, id -1 and exactly "No records found", unreported.
    bool DoesThisRecordExist(int& id, QString& filename, QString& path, QString& text);
    bool DoesThisRecordExist(int id, QString& text);
    // The file's links to categories stay.
    bool DeleteContent(int id, QString& text);
    // Writes the columns as given, without the checks of AddContent.
    bool AlterContent(int id, QString& filename, QString& path, QString& creationTimestamp, QString& description,
                      QString& keywords, QString& metadata, QString& text);

protected:
    void SetTableName(QString name) override;

private:
    friend class Ky_DB_Content;

    Ky_TBL_Content();
    // A null pointer is reported and thrown as a QString.
    void SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db);
    // Runs the statement on a row that must exist, under one lock.
    bool ChangeExistingRow(const char* operation, int id, SSL::eSQLStatementId statement, KyRecord parameters,
                           QString& text);
    // The reason a timestamp is refused, or null when it has the form "yyyyMMdd:hhmmss".
    static const char* TimestampFault(const QString& stamp);
};
