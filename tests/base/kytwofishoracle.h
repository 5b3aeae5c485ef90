#pragma once

#include <QtCore/QByteArray>

#include <gcrypt.h>

// libgcrypt's Twofish in ECB mode, an implementation independent of the core's, for checking what
// the local cipher writes. 16-byte keys use Twofish-128, 32-byte keys Twofish-256.
inline QByteArray kyTwofishOracle(const QByteArray& key, const QByteArray& data, bool encrypt)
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
    const size_t n = size_t(out.size());
    const gcry_error_t error = encrypt ? gcry_cipher_encrypt(handle, out.data(), n, data.constData(), n)
                                       : gcry_cipher_decrypt(handle, out.data(), n, data.constData(), n);
    gcry_cipher_close(handle);
    return error ? QByteArray("cipher failed") : out;
}

// The key every installation shares unless the setting "LocalCipherKey" says otherwise.
inline QByteArray kyTwofishOracleDefaultKey()
{
    return QByteArray::fromHex("8c03a5f1b7e2d946c0f1a3e5b7d9c2e4f60718293a4b5c6d7e8f9012a3b4c5d6");
}
