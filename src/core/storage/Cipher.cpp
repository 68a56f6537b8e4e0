// MD5 and Twofish-128 ECB through nettle.
#include "core/storage/Cipher.h"

#include <QByteArray>
#include <QString>
#include <cstring>
#include <new>

#include <nettle/md5.h>

CipherKey Md5Digest(const void *data, std::size_t length)
{
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, length, static_cast<const std::uint8_t *>(data));
    CipherKey digest;
    // MD5 always gives 16 bytes, the size of CipherKey.
    md5_digest(&ctx, digest.size(), digest.data());
    return digest;
}

CipherKey KeyFromPassword(const QString &password)
{
    const QByteArray bytes = password.toUtf8();
    return Md5Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

CCipher::CCipher(const CipherKey &key)
{
    twofish128_set_key(&m_ctx, key.data());
    // The zero-initialised block is enciphered in place, keeping the cipher of sixteen zeros for
    // DecryptMostlyZeros.
    twofish_encrypt(&m_ctx, m_zeroBlock.size(), m_zeroBlock.data(), m_zeroBlock.data());
}

bool CCipher::Encrypt(void *data, std::size_t n) const
{
    // Checked before any byte is touched, so a bad length changes nothing.
    if (n % BlockSize != 0)
        return false;
    auto *p = static_cast<std::uint8_t *>(data);
    twofish_encrypt(&m_ctx, n, p, p);
    return true;
}

bool CCipher::Decrypt(void *data, std::size_t n) const
{
    if (n % BlockSize != 0)
        return false;
    auto *p = static_cast<std::uint8_t *>(data);
    twofish_decrypt(&m_ctx, n, p, p);
    return true;
}

bool CCipher::DecryptMostlyZeros(void *data, std::size_t n) const
{
    if (n % BlockSize != 0)
        return false;
    auto *p = static_cast<std::uint8_t *>(data);
    for (std::size_t at = 0; at < n; at += BlockSize) {
        // ECB enciphers each block on its own, so every block of sixteen zeros becomes the same
        // stored block and can be recognised without deciphering.
        if (std::memcmp(p + at, m_zeroBlock.data(), BlockSize) == 0)
            std::memset(p + at, 0, BlockSize);
        else
            twofish_decrypt(&m_ctx, BlockSize, p + at, p + at);
    }
    return true;
}

bool CCipher::operator==(const CCipher &other) const
{
    // Ciphers compare equal when their key schedules hold the same bytes, as two made from the
    // same key do.
    return std::memcmp(&m_ctx, &other.m_ctx, sizeof m_ctx) == 0;
}

std::unique_ptr<CCipher> CreateCipher(const CipherKey &key)
{
    // nothrow new gives null rather than an exception when memory runs out.
    return std::unique_ptr<CCipher>(new (std::nothrow) CCipher(key));
}

std::unique_ptr<CCipher> CloneCipher(const CCipher &cipher)
{
    return std::unique_ptr<CCipher>(new (std::nothrow) CCipher(cipher));
}

