#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class KyRecord;

// The rows of one query result, with the properties that the first row gives (field count, type
// letters and names) and readers of single cells. Copies share the rows.
class KYCORE_EXPORT KyRecordset
{
public:
    KyRecordset();
    KyRecordset(const KyRecordset& other);
    KyRecordset& operator=(const KyRecordset& other);
    ~KyRecordset();

    void Clear();
    bool IsEmpty() const;
    bool GetRecordsetProperties(unsigned int& rowCount, unsigned int& fieldCount, QString& fieldTypes,
                                QStringList& fieldNames, QString& text);

    // A bad row or column, or a column of another type, is reported; ok (when given) becomes false
    // and the answer is 0, -1 or an empty string.
    char c(unsigned int row, unsigned int column, bool* ok = nullptr);
    int i(unsigned int row, unsigned int column, bool* ok = nullptr);
    QString s(unsigned int row, unsigned int column, bool* ok = nullptr);

    // The rows themselves, which the executor fills.
    QList<KyRecord>* Rows();
    const QList<KyRecord>& GetRows() const;

private:
    // The cell when the recordset has it and its column has the type; else reported under the
    // reader's name.
    const KyRecord* Cell(unsigned int row, unsigned int column, char type, const char* reader, bool* ok);

    struct Private;
    std::unique_ptr<Private> d;
};
