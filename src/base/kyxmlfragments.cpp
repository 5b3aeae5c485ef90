#include "base/kyxmlfragments.h"

#include "base/kytextcodec.h"

QString KyXmlFragments::asOneDocument(QByteArrayView bytes, QStringView root)
{
    QString text = KyTextCodec::decode(bytes);
    // The declaration may only open a document, so the file's own goes.
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (QStringView(text).mid(start, 5) == QLatin1String("<?xml")) {
        const qsizetype end = text.indexOf(QLatin1String("?>"), start);
        text = end < 0 ? QString() : text.mid(end + 2);
    }
    const QString name = root.toString();
    return QLatin1Char('<') + name + QLatin1Char('>') + text + QLatin1String("</") + name + QLatin1Char('>');
}
