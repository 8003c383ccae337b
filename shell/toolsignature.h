#pragma once

#include <QByteArray>
#include <QString>

// Checks a downloaded program against the maker's detached Ed25519 signature
// before anything makes it executable or runs it.
class ToolSignature
{
public:
    // The maker's public key: the setting "ToolSigningKey", base64 of 32 bytes.
    static QString publicKey();

    // True when signature (64 raw bytes) is the signature of the whole file
    // at path by the key publicKeyBase64. Otherwise false with the reason in
    // *error: an unreadable file, a malformed key or signature, or a
    // signature that does not verify.
    static bool verifyFile(const QString &path, const QByteArray &signature, const QString &publicKeyBase64,
                           QString *error);
};
