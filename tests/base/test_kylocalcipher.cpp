// The local cipher, checked against libgcrypt's Twofish as an independent implementation.
#include "base/kylocalcipher.h"

#include <gtest/gtest.h>

#include <gcrypt.h>

#include <QtCore/QRandomGenerator>

namespace {

const char* const kyCipherTestDefaultKey =
    "8c03a5f1b7e2d946c0f1a3e5b7d9c2e4f60718293a4b5c6d7e8f9012a3b4c5d6";

// libgcrypt's Twofish in ECB mode: GCRY_CIPHER_TWOFISH128 for 16-byte keys, GCRY_CIPHER_TWOFISH
// for 32-byte keys.
QByteArray kyCipherTestGcrypt(const QByteArray& key, const QByteArray& data, bool encrypt)
{
    static const bool ready = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)ready;
    const int algorithm = key.size() == 16 ? GCRY_CIPHER_TWOFISH128 : GCRY_CIPHER_TWOFISH;
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, algorithm, GCRY_CIPHER_MODE_ECB, 0) != 0)
        return QByteArray("open failed");
    gcry_cipher_setkey(handle, key.constData(), size_t(key.size()));
    QByteArray out(data.size(), '\0');
    const gcry_error_t error =
        encrypt ? gcry_cipher_encrypt(handle, out.data(), size_t(out.size()), data.constData(), size_t(data.size()))
                : gcry_cipher_decrypt(handle, out.data(), size_t(out.size()), data.constData(), size_t(data.size()));
    gcry_cipher_close(handle);
    return error ? QByteArray("cipher failed") : out;
}

} // namespace

TEST(KyLocalCipher, PublishedKnownAnswers)
{
    // The cipher's published values for a zero block; libgcrypt agrees on the two lengths it
    // offers, and the core's own self-test checks all three before it enciphers anything.
    const QByteArray zero(16, '\0');
    EXPECT_EQ(kyCipherTestGcrypt(QByteArray(16, '\0'), zero, true).toHex(),
              QByteArray("9f589f5cf6122c32b6bfec2f2ae8c35a"));
    EXPECT_EQ(kyCipherTestGcrypt(QByteArray::fromHex("0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff"),
                                 zero, true)
                  .toHex(),
              QByteArray("37527be0052334b89f0cfccae87cfa20"));
    EXPECT_TRUE(kyLocalCipherSelfTest());
}

TEST(KyLocalCipher, BlockLayout)
{
    const QByteArray one("\x5a", 1);
    const QByteArray sealed = kyLocalEncrypt(one);
    ASSERT_EQ(sealed.size(), 16);
    const QByteArray opened = kyLocalDecrypt(sealed);
    ASSERT_EQ(opened.size(), 16);
    EXPECT_EQ(opened.at(0), '\x5a');
    EXPECT_EQ(opened.mid(1), QByteArray(15, '\0')) << "the fill is zeros";

    const QByteArray block("0123456789abcdef");
    const QByteArray twice = kyLocalEncrypt(block + block);
    ASSERT_EQ(twice.size(), 32);
    EXPECT_EQ(twice.left(16), twice.mid(16)) << "every block on its own";

    for (int length : {16, 48, 160}) {
        QByteArray data(length, '\0');
        for (int i = 0; i < length; ++i)
            data[i] = char(i * 7 + 1);
        EXPECT_EQ(kyLocalDecrypt(kyLocalEncrypt(data)), data) << length;
    }
    EXPECT_EQ(kyLocalEncrypt(QByteArray(17, 'x')).size(), 32);
    EXPECT_EQ(kyLocalDecrypt(QByteArray(20, 'x')).size(), 32) << "never shorter than the blocks";
    EXPECT_TRUE(kyLocalEncrypt(QByteArray()).isEmpty());
    EXPECT_TRUE(kyLocalDecrypt(QByteArray()).isEmpty());
}

TEST(KyLocalCipher, MatchesLibgcryptOnAMegabyte)
{
    QByteArray data(1 << 20, '\0');
    QRandomGenerator random(1128);
    random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    const QByteArray key = QByteArray::fromHex(kyCipherTestDefaultKey);
    const QByteArray sealed = kyLocalEncrypt(data);
    ASSERT_EQ(sealed.size(), data.size());
    EXPECT_TRUE(sealed == kyCipherTestGcrypt(key, data, true));
    EXPECT_TRUE(kyLocalDecrypt(sealed) == data);

    // A length that is no multiple of 16: the last block is the data and zeros.
    const QByteArray tail = data.left(1000);
    QByteArray padded = tail + QByteArray(8, '\0');
    EXPECT_TRUE(kyLocalEncrypt(tail) == kyCipherTestGcrypt(key, padded, true));
}
