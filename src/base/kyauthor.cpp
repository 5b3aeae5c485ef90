#include "base/kyauthor.h"

#include "base/kyapp.h"
#include "base/kylocalcipher.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

#include <new>

namespace {

const char* const kyAuthorFileName = "/kavstudio.dau";

// No real record comes near this (three texts of thousands of characters each); a larger file is
// damaged or foreign and is not read whole, so a huge file cannot hold up the start.
const qint64 kyAuthorMaxFileSize = 64 * 1024;

// The file's bytes when it is no larger than a record can be; reads at most one byte past the bound.
bool kyAuthorReadBounded(QFile& file, QByteArray& bytes)
{
    bytes = file.read(kyAuthorMaxFileSize + 1);
    return bytes.size() <= kyAuthorMaxFileSize;
}

// Writes the bytes through a temporary file renamed over path, so that a failure leaves the old
// file whole.
bool kyAuthorSave(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Without a commit the temporary file is discarded.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Older versions kept the record in the home folder: it is copied into the resources folder and
// the old file goes only once the copy is in place.
bool kyAuthorMoveFromHome(const QString& path)
{
    QFile old(kyApp->getHomePath() + QLatin1String(kyAuthorFileName));
    if (!old.exists() || !old.open(QIODevice::ReadOnly))
        return false;
    // One too large to be a record stays where it is, unread.
    QByteArray bytes;
    const bool record = kyAuthorReadBounded(old, bytes);
    old.close();
    if (!record || !kyAuthorSave(path, bytes))
        return false;
    old.remove();
    return true;
}

// The plain record: the writer's version, then name, e-mail and URL as UTF-16 units each ended by
// a zero unit, all little-endian.
QByteArray kyAuthorRecord(const KyAuthor& author)
{
    QByteArray record(4, '\0');
    qToLittleEndian<quint32>(KyApp::getVersion(), record.data());
    for (const QString& text : {author.getName(), author.getEmail(), author.getUrl()}) {
        for (const QChar c : text) {
            const quint16 unit = c.unicode();
            record.append(char(unit & 0xFF));
            record.append(char(unit >> 8));
        }
        record.append(2, '\0');
    }
    return record;
}

// A record some version 1 or 2 of the application wrote, later builds of this version included.
// Anything else is a damaged or foreign file, whose deciphered bytes are no author's texts.
bool kyAuthorPlausibleVersion(quint32 version)
{
    return version >= 0x01000000u && version < 0x03000000u;
}

} // namespace

struct KyAuthor::Private
{
    QString name;
    QString email;
    QString url;
};

KyAuthor::KyAuthor(const QString& name, const QString& email, const QString& url)
{
    d = new (std::nothrow) Private{name, email, url};
    if (!d)
        throw QString::fromLatin1("Out of Memory");
}

KyAuthor::KyAuthor(const KyAuthor& other)
    : KyAuthor(other.d->name, other.d->email, other.d->url)
{
}

KyAuthor::~KyAuthor()
{
    delete d;
}

QString KyAuthor::getName() const
{
    return d->name;
}

QString KyAuthor::getEmail() const
{
    return d->email;
}

QString KyAuthor::getUrl() const
{
    return d->url;
}

KyAuthor* readAuthorData()
{
    if (!kyApp)
        return nullptr;
    const QString path = kyApp->getResourcesPath() + QLatin1String(kyAuthorFileName);
    if (!QFile::exists(path) && !kyAuthorMoveFromHome(path))
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kyApp->log(QStringLiteral("Error reading author data!"));
        return nullptr;
    }
    QByteArray bytes;
    if (!kyAuthorReadBounded(file, bytes))
        return nullptr;
    const QByteArray plain = kyLocalDecrypt(bytes);
    if (plain.size() < 12)
        return nullptr;
    if (!kyAuthorPlausibleVersion(qFromLittleEndian<quint32>(plain.constData())))
        return nullptr;
    // Three strings of 16-bit units, each up to its zero unit; the end of the data ends a string
    // that is cut off, and the strings after it are empty.
    QString texts[3];
    qsizetype at = 4;
    for (QString& text : texts) {
        while (at + 2 <= plain.size()) {
            const quint16 unit = qFromLittleEndian<quint16>(plain.constData() + at);
            at += 2;
            if (unit == 0)
                break;
            text.append(QChar(unit));
        }
    }
    return new KyAuthor(texts[0], texts[1], texts[2]);
}

bool writeAuthorData(const KyAuthor* author)
{
    if (!kyApp || !author)
        return false;
    const QString path = kyApp->getResourcesPath() + QLatin1String(kyAuthorFileName);
    if (!kyAuthorSave(path, kyLocalEncrypt(kyAuthorRecord(*author)))) {
        kyApp->log(QStringLiteral("Error writing author data!"));
        return false;
    }
    return true;
}
