#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QtGlobal>

struct evp_md_ctx_st;

namespace FileTrial {

// SHA-256 through the machine's own instructions: a photo template of a few
// hundred megabytes is known in a fraction of a second, where Qt's portable
// SHA-256 takes seconds of the user's wait. Qt's gives the same digest
// where the machine's cannot be had.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(const char *data, qint64 size);
    // Hexadecimal; empty when the machine's SHA-256 failed on the way.
    QByteArray result();

private:
    evp_md_ctx_st *m_context;
    QCryptographicHash m_portable {QCryptographicHash::Sha256};
    bool m_failed = false;
};

} // namespace FileTrial
