/*
 * Enciphers and deciphers byte arrays with Twofish, block by block. Both public functions go
 * through kyLocalCipherRun, which pads the data with zeros, makes sure the self-test has passed,
 * fetches the key and calls kyLocalCipherBlocks. The self-test calls that same block function
 * directly, so it exercises the code that real data goes through.
 */
#include "base/kylocalcipher.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <nettle/twofish.h>

#include <cstring>

namespace {

// The key every installation shares unless "LocalCipherKey" says otherwise.
const char* const kyLocalCipherDefaultKey =
    "8c03a5f1b7e2d946c0f1a3e5b7d9c2e4f60718293a4b5c6d7e8f9012a3b4c5d6";

// One test case, with the key and the expected result both in hexadecimal.
struct KyLocalCipherAnswer
{
    const char* key;
    const char* cipherText; // of the zero block
};

// Published known-answer values of the cipher for the three key lengths.
const KyLocalCipherAnswer kyLocalCipherAnswers[] = {
    {"00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a"},
    {"0123456789abcdeffedcba98765432100011223344556677", "cfd1d2e5a9be9cdf501f13b892bd2248"},
    {"0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff",
     "37527be0052334b89f0cfccae87cfa20"},
};

} // namespace

// Refused input gives an empty array, as does empty data, so a caller that must tell them apart
// has to check the sizes itself.
QByteArray kyLocalCipherBlocks(const QByteArray& key, const QByteArray& data, bool encrypt)
{
    // The cipher library ends the process on a key or data it cannot take.
    if (key.isEmpty() || key.size() > TWOFISH_MAX_KEY_SIZE || data.size() % TWOFISH_BLOCK_SIZE != 0)
        return QByteArray();
    twofish_ctx context;
    twofish_set_key(&context, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()));
    QByteArray out(data.size(), '\0');
    auto* dst = reinterpret_cast<uint8_t*>(out.data());
    const auto* src = reinterpret_cast<const uint8_t*>(data.constData());
    if (encrypt)
        twofish_encrypt(&context, size_t(data.size()), dst, src);
    else
        twofish_decrypt(&context, size_t(data.size()), dst, src);
    return out;
}

bool kyLocalCipherSelfTest()
{
    const QByteArray zero(TWOFISH_BLOCK_SIZE, '\0');
    for (const KyLocalCipherAnswer& answer : kyLocalCipherAnswers) {
        const QByteArray key = QByteArray::fromHex(answer.key);
        const QByteArray expected = QByteArray::fromHex(answer.cipherText);
        // Both directions are checked, since a fault in deciphering would not show in the
        // enciphered block.
        if (kyLocalCipherBlocks(key, zero, true) != expected ||
            kyLocalCipherBlocks(key, expected, false) != zero)
            return false;
    }
    // A short key is padded with zero bytes to the next standard length.
    const QByteArray shortKey = QByteArray::fromHex("0123456789abcdeffedc");
    // The short key has 10 bytes, so 6 zeros fill it up to 16.
    const QByteArray padded = shortKey + QByteArray(16 - shortKey.size(), '\0');
    const QByteArray block = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    return kyLocalCipherBlocks(shortKey, block, true) == kyLocalCipherBlocks(padded, block, true);
}

namespace {

void kyLocalCipherCheck()
{
    // A local static runs the test on the first call and keeps its result. The self-test must not
    // call kyLocalEncrypt or kyLocalDecrypt, which would come back here while this variable is
    // still being initialised.
    static const bool passed = kyLocalCipherSelfTest();
    if (!passed)
        qFatal("The local cipher failed its self-test; no data may be enciphered with it.");
}

// The key of the setting "LocalCipherKey" when the application's settings store exists and the
// setting holds 64 hexadecimal digits; otherwise the default key.
QByteArray kyLocalCipherKey()
{
    const QString fallback = QString::fromLatin1(kyLocalCipherDefaultKey);
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return QByteArray::fromHex(kyLocalCipherDefaultKey);
    // Read anew for every non-empty call, so a changed setting takes effect at once, and data
    // enciphered under the previous key no longer deciphers to its text.
    const QString text = settings->getStringValue(QStringLiteral("LocalCipherKey"), fallback);
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // The check has to come before the conversion, because fromHex skips characters that are not
    // hexadecimal and would quietly yield a shorter key.
    if (!hexDigits.match(text).hasMatch()) {
        qWarning("The setting \"LocalCipherKey\" is not 64 hexadecimal digits; the default key is used.");
        return QByteArray::fromHex(kyLocalCipherDefaultKey);
    }
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray kyLocalCipherRun(const QByteArray& data, bool encrypt)
{
    // Empty data returns before the self-test and the settings are touched.
    if (data.isEmpty())
        return QByteArray();
    kyLocalCipherCheck();
    // Rounds up to whole blocks: 20 bytes give (20 + 15) / 16 = 2 blocks, so 32 bytes with 12
    // zeros at the end.
    const qsizetype blocks = (data.size() + TWOFISH_BLOCK_SIZE - 1) / TWOFISH_BLOCK_SIZE;
    QByteArray work(blocks * TWOFISH_BLOCK_SIZE, '\0');
    std::memcpy(work.data(), data.constData(), size_t(data.size()));
    return kyLocalCipherBlocks(kyLocalCipherKey(), work, encrypt);
}

} // namespace

QByteArray kyLocalEncrypt(const QByteArray& data)
{
    return kyLocalCipherRun(data, true);
}

// Output of kyLocalEncrypt is already a whole number of blocks, so no fill is added on the way
// back and the result has the same size as the input.
QByteArray kyLocalDecrypt(const QByteArray& data)
{
    return kyLocalCipherRun(data, false);
}
