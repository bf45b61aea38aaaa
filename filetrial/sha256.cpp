/*
 * Computes a hexadecimal SHA-256 through OpenSSL's EVP digest, and falls back to Qt's
 * QCryptographicHash when the EVP context cannot be made or set up. A null m_context is what sends
 * add and result to the fallback.
 */
#include "filetrial/sha256.h"

#include <openssl/evp.h>

namespace FileTrial {

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(m_context);
        m_context = nullptr;
    }
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::add(const char *data, qint64 size)
{
    if (!m_context)
        m_portable.addData(data, int(size));
    else if (EVP_DigestUpdate(m_context, data, size_t(size)) != 1)
        m_failed = true;
}

QByteArray Sha256::result()
{
    if (!m_context)
        return m_portable.result().toHex();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // One failed update leaves the digest incomplete, so an empty array is returned rather than a
    // wrong hex string.
    if (m_failed || EVP_DigestFinal_ex(m_context, digest, &length) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

} // namespace FileTrial
