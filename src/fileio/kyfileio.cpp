#include "fileio/kyfileio.h"

KyFileIO::KyFileIO(QObject* parent)
    : KyBase(parent)
{
}

KyFileIO::~KyFileIO() = default;

QString KyFileIO::getShortFileName(const QString& path)
{
    // Stored paths may come from another platform, so both separators end the folder.
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}
