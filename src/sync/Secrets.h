#pragma once

// The server passwords of the sync, kept in the desktop's keyring (the Secret Service or KWallet, through
// QtKeychain) and never in a file or a log. Where no keyring answers (no session bus, no keyring daemon, a keyring
// that refuses) a password lives in memory until the program ends, so the user types it once per run. The calls
// block until the keyring answers, in a local event loop: they are made on the window's thread.

#include <QHash>
#include <QString>

#include <optional>

namespace davsync {

// The name a password is kept under: one per account, server and user name.
QString secretKey(qint64 accountId, const QString& server, const QString& user);

class Secrets {
public:
    static Secrets& instance();

    // The password kept under the key, from the keyring or from this run's memory; nothing when none is kept.
    std::optional<QString> read(const QString& key);
    // Keeps the password; true when the keyring took it, false when it is kept for this run alone.
    bool write(const QString& key, const QString& password);
    void forget(const QString& key);

    // Whether the last call reached a keyring.
    bool keyringAnswered() const { return keyringAnswered_; }

private:
    Secrets() = default;
    QHash<QString, QString> memory_;
    bool keyringAnswered_ = false;
};

} // namespace davsync
