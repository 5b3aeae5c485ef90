// The local cipher, checked against libgcrypt's Twofish as an independent implementation.
#include "base/kyappsettingsmgr.h"
#include "base/kylocalcipher.h"

#include "kybasetestapp.h"
#include "kymessagecatcher.h"
#include "kytwofishoracle.h"

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>

// Checks the cipher at two levels. kyLocalCipherBlocks takes the key, whole blocks and a
// direction, and is held to fixed answers. kyLocalEncrypt and kyLocalDecrypt find the key
// themselves and fill up the last block, and are compared with kyTwofishOracle given the same key
// and the padded data. The last test starts a core because the key setting lives in its settings
// manager; the megabyte test starts none and expects the default key.
TEST(KyLocalCipher, PublishedKnownAnswers)
{
    // The published values for a zero block, through the core's own cipher. libgcrypt, the
    // independent implementation here, offers 128- and 256-bit keys and must agree on those; it
    // has no 192-bit Twofish, so the 192-bit values stand on their publication alone.
    struct
    {
        const char* key;
        const char* cipherText;
        bool oracle;
    } const answers[] = {
        {"00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a", true},
        {"000000000000000000000000000000000000000000000000", "efa71f788965bd4453f860178fc19101", false},
        {"0123456789abcdeffedcba98765432100011223344556677", "cfd1d2e5a9be9cdf501f13b892bd2248", false},
        {"0000000000000000000000000000000000000000000000000000000000000000", "57ff739d4dc92c1bd7fc01700cc8216f", true},
        {"0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff", "37527be0052334b89f0cfccae87cfa20", true},
    };
    const QByteArray zero(16, '\0');
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.key);
        const QByteArray key = QByteArray::fromHex(answer.key);
        // The last argument is the direction: true encrypts, false decrypts.
        const QByteArray sealed = kyLocalCipherBlocks(key, zero, true);
        EXPECT_EQ(sealed.toHex(), QByteArray(answer.cipherText));
        EXPECT_EQ(kyLocalCipherBlocks(key, sealed, false), zero);
        if (answer.oracle)
            EXPECT_EQ(kyTwofishOracle(key, zero, true).toHex(), QByteArray(answer.cipherText));
    }
    EXPECT_TRUE(kyLocalCipherSelfTest());

    // A short key is the key padded with zeros to 128 bits, as libgcrypt reads the padded key.
    const QByteArray shortKey = QByteArray::fromHex("0123456789abcdeffedc");
    // The short key has 10 bytes, so the oracle call adds 6 zeros to reach 16.
    const QByteArray block = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    EXPECT_EQ(kyLocalCipherBlocks(shortKey, block, true).toHex(),
              kyTwofishOracle(shortKey + QByteArray(6, '\0'), block, true).toHex());
    // What the cipher cannot take gives nothing rather than ending the program.
    EXPECT_TRUE(kyLocalCipherBlocks(QByteArray(33, 'k'), block, true).isEmpty());
    EXPECT_TRUE(kyLocalCipherBlocks(QByteArray(), block, true).isEmpty());
    // At this level a block of 15 bytes is refused, not filled up; padding is the work of
    // kyLocalEncrypt.
    EXPECT_TRUE(kyLocalCipherBlocks(shortKey, block.left(15), true).isEmpty());
}

TEST(KyLocalCipher, BlockLayout)
{
    const QByteArray one("\x5a", 1);
    const QByteArray sealed = kyLocalEncrypt(one);
    // One byte grows to a whole block and its length is not kept, so decrypting gives 16 bytes. A
    // caller that needs the exact length has to store it elsewhere.
    ASSERT_EQ(sealed.size(), 16);
    const QByteArray opened = kyLocalDecrypt(sealed);
    ASSERT_EQ(opened.size(), 16);
    EXPECT_EQ(opened.at(0), '\x5a');
    EXPECT_EQ(opened.mid(1), QByteArray(15, '\0')) << "the fill is zeros";

    const QByteArray block("0123456789abcdef");
    // Equal blocks give equal cipher text because no block depends on its neighbours or its
    // position. Chaining them would change the stored form and fail here.
    const QByteArray twice = kyLocalEncrypt(block + block);
    ASSERT_EQ(twice.size(), 32);
    EXPECT_EQ(twice.left(16), twice.mid(16)) << "every block on its own";

    // Only multiples of 16 come back exactly equal; other lengths would return with their zero
    // fill.
    for (int length : {16, 48, 160}) {
        QByteArray data(length, '\0');
        for (int i = 0; i < length; ++i)
            data[i] = char(i * 7 + 1);
        EXPECT_EQ(kyLocalDecrypt(kyLocalEncrypt(data)), data) << length;
    }
    EXPECT_EQ(kyLocalEncrypt(QByteArray(17, 'x')).size(), 32);
    // Decrypting rounds the length up as encrypting does: 20 bytes are treated as two blocks.
    EXPECT_EQ(kyLocalDecrypt(QByteArray(20, 'x')).size(), 32) << "never shorter than the blocks";
    EXPECT_TRUE(kyLocalEncrypt(QByteArray()).isEmpty());
    EXPECT_TRUE(kyLocalDecrypt(QByteArray()).isEmpty());
}

TEST(KyLocalCipher, MatchesLibgcryptOnAMegabyte)
{
    QByteArray data(1 << 20, '\0');
    // A fixed seed gives the same data on each run, so a failure can be repeated.
    QRandomGenerator random(1128);
    // fillRange counts 32-bit words, not bytes, hence the division by 4; the size has to be a
    // multiple of 4 for the buffer to be filled to its end.
    random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    const QByteArray key = kyTwofishOracleDefaultKey();
    const QByteArray sealed = kyLocalEncrypt(data);
    ASSERT_EQ(sealed.size(), data.size());
    EXPECT_TRUE(sealed == kyTwofishOracle(key, data, true));
    EXPECT_TRUE(kyLocalDecrypt(sealed) == data);

    // A length that is no multiple of 16: the last block is the data and zeros.
    const QByteArray tail = data.left(1000);
    // 1000 is 62 blocks and 8 bytes, so 8 zeros complete the last block at 1008.
    QByteArray padded = tail + QByteArray(8, '\0');
    EXPECT_TRUE(kyLocalEncrypt(tail) == kyTwofishOracle(key, padded, true));
}

TEST(KyLocalCipher, KeyComesFromTheSetting)
{
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    KyAppSettingsMgr* settings = core->getAppSettingsMgr();
    const QByteArray zero(16, '\0');
    EXPECT_TRUE(kyLocalEncrypt(zero) == kyTwofishOracle(kyTwofishOracleDefaultKey(), zero, true))
        << "without the setting the shared default key";

    const QString publishedKey =
        QStringLiteral("0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF");
    // The new key must work on the very next call, with no restart of the core; capital
    // hexadecimal digits are accepted.
    settings->setStringValue(QStringLiteral("LocalCipherKey"), publishedKey);
    EXPECT_EQ(kyLocalEncrypt(zero).toHex(), QByteArray("37527be0052334b89f0cfccae87cfa20"))
        << "the published 256-bit known answer";

    // The first value is too short, and the second has the right 64 characters but starts with two
    // that are not hexadecimal digits.
    for (const char* bad : {"0123", "zz23456789abcdeffedcba987654321000112233445566778899aabbccddeeff", ""}) {
        settings->setStringValue(QStringLiteral("LocalCipherKey"), QString::fromLatin1(bad));
        // A new catcher for each value, made after the setting is stored, shows that the one
        // warning comes from encrypting and is given again for each bad value.
        KyMessageCatcher catcher;
        EXPECT_TRUE(kyLocalEncrypt(zero) == kyTwofishOracle(kyTwofishOracleDefaultKey(), zero, true)) << bad;
        EXPECT_EQ(catcher.warnings(),
                  QStringList({"The setting \"LocalCipherKey\" is not 64 hexadecimal digits; the default key is used."}))
            << bad;
    }
}
