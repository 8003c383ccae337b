/*
 * Verifies a file against a detached Ed25519 signature with libsodium, using a public key from the
 * settings with a built-in default. Each step fails early with a reason: library start-up, key
 * length, signature length, file reading, and finally the signature check itself.
 */
#include "shell/toolsignature.h"

#include "services/settingsstore.h"

#include <QFile>

#include <sodium.h>

namespace {
// The public half of the key the maker signs downloader builds with.
const char kMakerToolKey[] = "+oVfxBj90o4YYqpNq3JFh+Dj6n2zMCqYy8iyBiFsbHg=";
}

QString ToolSignature::publicKey()
{
    return getSettingValue(QStringLiteral("ToolSigningKey"), QLatin1String(kMakerToolKey));
}

bool ToolSignature::verifyFile(const QString &path, const QByteArray &signature, const QString &publicKeyBase64,
                               QString *error)
{
    // sodium_init returns 1 rather than an error when the library is already started, so repeated
    // calls pass this check. error must not be null, because every failure writes through it.
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium could not be initialised");
        return false;
    }
    // Malformed base64 gives an empty array under AbortOnBase64DecodingErrors, and the 32-byte
    // length check then rejects it.
    const QByteArray key = QByteArray::fromBase64(publicKeyBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != int(crypto_sign_PUBLICKEYBYTES)) {
        *error = QStringLiteral("the signing key setting is not a base64 Ed25519 public key");
        return false;
    }
    if (signature.size() != int(crypto_sign_BYTES)) {
        *error = QStringLiteral("the signature is %1 bytes, not %2").arg(signature.size()).arg(crypto_sign_BYTES);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The whole file is read into memory and checked in one call; a return of 0 means the
    // signature matches.
    const QByteArray content = file.readAll();
    const bool valid =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                    reinterpret_cast<const unsigned char *>(content.constData()),
                                    static_cast<unsigned long long>(content.size()),
                                    reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
    if (!valid)
        *error = QStringLiteral("the signature does not match the file");
    return valid;
}
