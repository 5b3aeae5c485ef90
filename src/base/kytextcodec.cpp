#include "base/kytextcodec.h"

#include <QtCore/QStringDecoder>

QString KyTextCodec::decode(QByteArrayView bytes)
{
    // Stateless, so a sequence cut off by the end of the bytes counts as invalid and is not held
    // back for more input.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString::fromLatin1(bytes) : text;
}

QByteArray KyTextCodec::encode(const QString& text)
{
    return text.toUtf8();
}

