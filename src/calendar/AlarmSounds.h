#pragma once

// The sixteen reminder sounds that ship inside the program (":/sounds/alarm0.wav" .. ":/sounds/alarm15.wav"),
// their names in the lists, and the player behind the task editor's "Play" button and the alarm window.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QSoundEffect;

namespace calendar {

inline constexpr int kAlarmSoundCount = 16;

// Names of the sixteen reminder sounds, index 0..15, as the lists show them.
const QStringList& alarmSoundNames();

// Resource path of sound n (":/sounds/alarmN.wav"), empty for n outside 0..15.
QString alarmSoundResource(int n);

// Plays reminder sounds without waiting; starting one cuts off the one still playing.
// Sound output is replaceable so tests run without an audio device.
class AlarmSoundPlayer {
public:
    using Sink = std::function<void(int number, const QString& resource)>;

    static AlarmSoundPlayer& instance();

    void play(int number); // numbers outside 0..15 play nothing and never crash
    void stop();
    void setSink(Sink sink); // tests: record instead of play; empty Sink restores the real output
    int lastPlayed() const;  // -1 before any

    AlarmSoundPlayer(const AlarmSoundPlayer&) = delete;
    AlarmSoundPlayer& operator=(const AlarmSoundPlayer&) = delete;

private:
    AlarmSoundPlayer() = default;
    ~AlarmSoundPlayer() = default;

    void playReal(int number);
    void stopReal();

    Sink sink_;
    int lastPlayed_ = -1;
    // Effects are created on first use and owned by the application object, so they go away with it rather than
    // during static destruction, when the audio back end may already be gone; the guarded pointers then read null.
    std::array<QPointer<QSoundEffect>, kAlarmSoundCount> effects_;
    int current_ = -1; // the effect started last by the real output
};

} // namespace calendar
