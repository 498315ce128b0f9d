#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// The entry's file name comes from the name, so it must stay one plain file name.
bool EntryPath(const std::string& name, QString& path, std::string& error) {
    const QString n = QString::fromStdString(name);
    if (n.isEmpty() || n == "." || n == ".." || n.contains('/') || n.contains(QChar(0))) {
        error = "Invalid autostart name '" + name + "'";
        return false;
    }
    // GenericConfigLocation honours XDG_CONFIG_HOME and falls back to ~/.config.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/autostart");
    path = folder + '/' + n + QStringLiteral(".desktop");
    return true;
}

// Exec= takes the program as one quoted argument: inside the quotes ", `, $ and \ are escaped with
// a backslash and % is doubled (field codes); the value as a whole then gets the general escapes of
// desktop-entry strings, which double every backslash again.
QString ExecValue(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    QString value;
    for (const QChar c : QStringLiteral("\"") + quoted + QStringLiteral("\"")) {
        if (c == '\\')
            value += QStringLiteral("\\\\");
        else if (c == '\n')
            value += QStringLiteral("\\n");
        else if (c == '\r')
            value += QStringLiteral("\\r");
        else if (c == '\t')
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value;
}

// Names and comments are plain strings: only line breaks need escaping.
QString PlainValue(QString text) {
    return text.replace('\\', QStringLiteral("\\\\")).replace('\n', QStringLiteral("\\n"));
}

} // namespace

bool AddAutostart(const std::string& name, const std::string& programPath, std::string& error) {
    QString path;
    if (!EntryPath(name, path, error)) return false;
    QString program = QString::fromStdString(programPath);
    // Callers may hand over a path that is quoted already (the form of the Windows value).
    if (program.size() >= 2 && program.startsWith('"') && program.endsWith('"'))
        program = program.mid(1, program.size() - 2);

    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = "Cannot create the folder of '" + path.toStdString() + "'";
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = "Failed to set data for '" + name + "': " + file.errorString().toStdString();
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(PlainValue(QString::fromStdString(name)), ExecValue(program));
    file.write(entry.toUtf8());
    if (!file.commit()) {
        error = "Failed to set data for '" + name + "': " + file.errorString().toStdString();
        return false;
    }
    return true;
}

bool RemoveAutostart(const std::string& name, std::string& error) {
    QString path;
    if (!EntryPath(name, path, error)) return false;
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.remove()) {
        error = "Failed to delete value '" + name + "': " + file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace platform
