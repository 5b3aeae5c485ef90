#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>

// The local cipher keeps a few texts (the author record, the author fields of native files,
// scripts saved enciphered) from being read as plain text in files. It protects no secret: the key
// is the setting "LocalCipherKey", whose default every installation shares, so that files stay
// readable everywhere.
//
// Twofish with a 256-bit key in electronic-codebook mode: every 16-byte block is enciphered on its
// own. The result is n rounded up to a multiple of 16 bytes; the fill after the data is zeros and
// carries no meaning, and nothing records n, so callers keep their own length. The cipher checks
// itself against the published known-answer values before first use.
KYCORE_EXPORT QByteArray kyLocalEncrypt(const QByteArray& data);
// The deciphered blocks, fill bytes of the last block included.
KYCORE_EXPORT QByteArray kyLocalDecrypt(const QByteArray& data);
// The block cipher itself in electronic-codebook mode under an explicit key of 16, 24 or 32 bytes
// (a shorter key is padded with zero bytes to the next of these lengths); data must be a whole
// number of 16-byte blocks. The two functions above use it with the key of the setting.
KYCORE_EXPORT QByteArray kyLocalCipherBlocks(const QByteArray& key, const QByteArray& data, bool encrypt);
// Checks the block cipher against the published known-answer values for 128-, 192- and 256-bit
// keys and the padding of a short key. The two functions above run it once before first use and
// end the program when it fails.
KYCORE_EXPORT bool kyLocalCipherSelfTest();
