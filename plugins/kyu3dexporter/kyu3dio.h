#pragma once

#include "u3dio.h"

#include <QtCore/QSaveFile>

// The sink over the target file. The bytes go to a temporary file that replaces the target only
// when commit() is called, so a failed export leaves an existing file as it was.
class KyU3DIO : public U3DIO
{
public:
    explicit KyU3DIO(const QString& path);
    ~KyU3DIO() override;

    int isOpen() const override;
    bool seek(quint64 position) override;
    quint64 tell() const override;
    bool write(const char* bytes, qint64 count) override;
    bool commit();

private:
    QSaveFile m_file;
};
