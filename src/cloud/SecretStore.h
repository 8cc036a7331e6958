#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

/// A store of small secrets of the program, kept by the desktop (never in a plain file). Each
/// operation reports once, on the thread that started it, which must run an event loop.
class SecretStore
{
public:
    enum class Result {
        Ok,
        NotFound,    // nothing is stored under the key
        Unavailable, // the desktop offers no secret store
        Failed,      // the store refused (locked, denied, broken)
    };
    using ReadCompletion = std::function<void(Result result, const QByteArray &data)>;
    using Completion = std::function<void(Result result)>;

    virtual ~SecretStore() = default;
    virtual void readSecret(const QString &key, ReadCompletion done) = 0;
    virtual void writeSecret(const QString &key, const QByteArray &data, Completion done) = 0;
    /// Removing a key that holds nothing is Ok or NotFound.
    virtual void deleteSecret(const QString &key, Completion done) = 0;
};

/// The desktop's Secret Service (GNOME Keyring, KWallet) under the service name "Folvara".
class KeychainSecretStore final : public SecretStore
{
public:
    static constexpr const char *kServiceName = "Folvara";

    void readSecret(const QString &key, ReadCompletion done) override;
    void writeSecret(const QString &key, const QByteArray &data, Completion done) override;
    void deleteSecret(const QString &key, Completion done) override;
};
