#include "base/kytextcodec.h"

#include <QtCore/QStringDecoder>

#include <emmintrin.h>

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


void KyTextCodec::toLatin1(QStringView text, char* out)
{
    // Names and paths are mostly plain, so eight units at a time are packed at once when none is
    // beyond Latin-1.
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    const __m128i high = _mm_set1_epi16(short(0xFF00));
    for (; i + 8 <= n; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, high), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(eight, eight));
    }
    for (; i < n; ++i)
        out[i] = units[i] < 0x100 ? char(units[i]) : '?';
}
