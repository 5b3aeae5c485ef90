#include "base/kyreplacefile.h"

#include <QtCore/QSaveFile>

bool kyReplaceFile(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so a refused write is seen by the write itself and not lost in a late flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}
