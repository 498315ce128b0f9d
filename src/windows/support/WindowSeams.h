#pragma once
// What lies outside a window and is answered by the user or the system: the open-files, folder and
// colour dialogs, links opened in the user's programs, the help viewer, and the wallpaper change. The
// program always runs the real ones; tests install their own and restore the real ones with nullptr.

#include "core/data/tConfig.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

class IWindowPrompts {
public:
    virtual ~IWindowPrompts() = default;
    // The open dialog: several existing files, in the order chosen; empty when cancelled. filter is
    // in the toolkit's form ("All supported files (*.jpg *.png);;PNG files (*.png)"), first entry
    // selected.
    virtual QStringList OpenFiles(QWidget* parent, const QString& title, const QString& filter) = 0;
    // The open dialog for one existing file, starting in folder (empty: the dialog's own choice);
    // empty when cancelled. Unless answered otherwise, the first answer of OpenFiles.
    virtual QString OpenFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& folder) {
        const QStringList files = OpenFiles(parent, title, filter);
        return files.isEmpty() ? QString() : files.first();
    }
    // The system's folder chooser; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;
    // The colour chooser, starting at color; false when cancelled (color unchanged).
    virtual bool ChooseColor(QWidget* parent, QColor& color) = 0;
    // Opens a web or e-mail link with the user's programs; false when nothing could open it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Shows a topic of a help file (which exists) in the help viewer.
    virtual void ShowHelp(QWidget* parent, const QString& helpFile, const QString& topic) = 0;
};
IWindowPrompts& Prompts();
void SetPrompts(IWindowPrompts* prompts);

// The viewer the real prompts show help topics in: false when the file cannot be read as a help
// file. The help viewer is a window of its own, which installs itself here (InstallHelpViewer) when
// the program starts; until then no help file can be shown.
using THelpWindow = bool (*)(QWidget* parent, const QString& helpFile, const QString& topic);
void SetHelpWindow(THelpWindow show);

// The wallpaper change windows make (the composer's ChangeWallpaper by default): returns the error
// text, empty on success.
using TWallpaperChanger = std::function<QString(const QString& path, tConfig& config)>;
const TWallpaperChanger& WallpaperChanger();
void SetWallpaperChanger(TWallpaperChanger changer);
