#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace app {

namespace {

QString configHome() {
    // The base directory specification ignores a relative value.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Characters that make an Exec argument need double quotes.
bool needsQuotes(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument would vanish from the command line unless it is written as "".
    if (argument.isEmpty())
        return true;
    for (QChar c : argument)
        if (reserved.contains(c))
            return true;
    return false;
}

// Inside the double quotes only four characters take a backslash; the other reserved ones, such as
// a space, are covered by the quotes themselves.
QString quotedArgument(const QString& argument) {
    if (!needsQuotes(argument))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The escapes of a desktop entry's string values, applied after the Exec quoting.
QString escapedValue(const QString& value) {
    QString escaped;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The values a desktop entry's booleans take: "true" and "false", which readers also take as "1" and "0".
bool isTrue(const QByteArray& value) {
    return value == "true" || value == "1";
}

bool isFalse(const QByteArray& value) {
    return value == "false" || value == "0";
}

// The entry as the session reads it, or nothing when it is missing or cannot be read.
std::optional<QByteArray> readEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// True when the text of a desktop entry switches it off. Only the main group counts; an action's group may carry
// keys of the same names.
bool entrySwitchedOff(const QByteArray& entry) {
    bool inMainGroup = false;
    for (const QByteArray& raw : entry.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || line.startsWith('#') || equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if ((key == "Hidden" && isTrue(value)) || (key == "X-GNOME-Autostart-enabled" && isFalse(value)))
            return true;
    }
    return false;
}

} // namespace

QString autostartEntryPath() {
    return configHome() + QStringLiteral("/autostart/tessaly.desktop");
}

bool autostartEnabled() {
    // An entry that cannot be read starts nothing either.
    const std::optional<QByteArray> entry = readEntry(autostartEntryPath());
    return entry && !entrySwitchedOff(*entry);
}

// The order matters, since a reader undoes the layers in reverse. /opt/a$b is quoted to
// "/opt/a\$b", and the escaping then doubles the backslash, giving "/opt/a\\$b".
QString desktopExecValue(const QString& executable) {
    QString argument = quotedArgument(executable);
    // A per cent sign would start a field code.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escapedValue(argument);
}

QByteArray autostartEntry(const QString& executable) {
    // arg() is called just once, so per cent signs in the inserted path are not taken for further
    // place markers.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Tessaly\n"
                                         "Comment=Personal organiser with calendar, contacts, notebook and biorhythm\n"
                                         "Exec=%1\n"
                                         "Icon=tessaly\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(desktopExecValue(executable));
    return entry.toUtf8();
}

bool setAutostart(bool enabled, const QString& executable) {
    const QString path = autostartEntryPath();
    if (!enabled)
        return !autostartEnabled() || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(autostartEntry(executable));
    return file.commit();
}

} // namespace app
