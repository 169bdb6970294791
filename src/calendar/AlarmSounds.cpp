#include "AlarmSounds.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

namespace calendar {

const QStringList& alarmSoundNames() {
    static const QStringList names{
        QStringLiteral("Default"), QStringLiteral("Mac"),     QStringLiteral("Beep"),   QStringLiteral("Boing"),
        QStringLiteral("Cosmicl"), QStringLiteral("Bell"),    QStringLiteral("Cuckoo"), QStringLiteral("Door Bell"),
        QStringLiteral("Fanfare"), QStringLiteral("Phone"),   QStringLiteral("Notify"), QStringLiteral("Receive"),
        QStringLiteral("Reville"), QStringLiteral("Rooster"), QStringLiteral("Siren"),  QStringLiteral("Tinkle"),
    };
    return names;
}

QString alarmSoundResource(int n) {
    if (n < 0 || n >= kAlarmSoundCount)
        return {};
    return QStringLiteral(":/sounds/alarm%1.wav").arg(n);
}

AlarmSoundPlayer& AlarmSoundPlayer::instance() {
    static AlarmSoundPlayer player;
    return player;
}

void AlarmSoundPlayer::play(int number) {
    if (number < 0 || number >= kAlarmSoundCount)
        return;
    lastPlayed_ = number;
    if (sink_)
        sink_(number, alarmSoundResource(number));
    else
        playReal(number);
}

void AlarmSoundPlayer::stop() {
    stopReal();
}

void AlarmSoundPlayer::setSink(Sink sink) {
    if (sink)
        stopReal();
    sink_ = std::move(sink);
}

int AlarmSoundPlayer::lastPlayed() const {
    return lastPlayed_;
}

void AlarmSoundPlayer::playReal(int number) {
    // QSoundEffect loads and plays through the application's event loop; without an application there is nothing
    // that could play, and constructing one would warn on every call.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (current_ >= 0 && current_ != number && effects_[current_])
        effects_[current_]->stop();
    QPointer<QSoundEffect>& effect = effects_[number];
    if (!effect) {
        // The sample is decoded in the background; play() on an effect still loading starts it once loaded.
        // Without an audio device the effect stays silent: loading still succeeds and playing does nothing.
        effect = new QSoundEffect(app);
        effect->setSource(QUrl(QStringLiteral("qrc") + alarmSoundResource(number)));
    }
    // Replaying the same sound starts it again from the beginning.
    effect->stop();
    effect->play();
    current_ = number;
}

void AlarmSoundPlayer::stopReal() {
    for (const QPointer<QSoundEffect>& effect : effects_) {
        if (effect)
            effect->stop();
    }
    current_ = -1;
}

} // namespace calendar
