/*
 * Holds the program's seams as file-level state: one real prompts object that hands each call to
 * the matching Qt dialog or desktop service, a pointer to the prompts now answering, the help
 * viewer hook and the wallpaper changer. Prompts() always reads through that pointer, so a test's
 * SetPrompts reaches every later call. SetPrompts(nullptr) returns to the real prompts, and an
 * empty changer returns to ChangeWallpaper.
 */
#include "windows/support/WindowSeams.h"

#include "core/Messages.h"
#include "core/image/Composer.h"
#include "windows/support/WindowSupport.h"
#ifdef Q_OS_WIN
#include "platform/win/HtmlHelp.h"
#endif

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>

namespace {

// Null until SetHelpWindow installs a viewer; until then ShowHelp outside Windows falls through to
// the error box.
THelpWindow helpWindow = nullptr;

class RealPrompts final : public IWindowPrompts {
public:
    QStringList OpenFiles(QWidget* parent, const QString& title, const QString& filter) override {
        return QFileDialog::getOpenFileNames(parent, title, QString(), filter);
    }
    QString OpenFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& folder) override {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    }
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override {
        return QFileDialog::getExistingDirectory(parent, title, start);
    }
    bool ChooseColor(QWidget* parent, QColor& color) override {
        const QColor chosen = QColorDialog::getColor(color, parent);
        // QColorDialog gives an invalid colour on cancel, so the caller's colour is left as it
        // was.
        if (!chosen.isValid()) return false;
        color = chosen;
        return true;
    }
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    void ShowHelp(QWidget* parent, const QString& helpFile, const QString& topic) override {
#ifdef Q_OS_WIN
        // The system's help viewer.
        const QWidget* owner = parent ? parent->window() : nullptr;
        if (platform::win::ShowHtmlHelpTopic(owner ? static_cast<std::uintptr_t>(owner->winId()) : 0,
                                             helpFile.toStdString(), topic.toStdString()))
            return;
#else
        if (helpWindow && helpWindow(parent, helpFile, topic)) return;
#endif
        ShowErrorBox(strErrorHelpNotFound);
    }
};

RealPrompts realPrompts;
IWindowPrompts* currentPrompts = &realPrompts;

TWallpaperChanger& Changer() {
    // A function-local static, built on the first call.
    static TWallpaperChanger changer = ChangeWallpaper;
    return changer;
}

} // namespace

IWindowPrompts& Prompts() {
    return *currentPrompts;
}

void SetPrompts(IWindowPrompts* prompts) {
    currentPrompts = prompts ? prompts : &realPrompts;
}

void SetHelpWindow(THelpWindow show) {
    helpWindow = show;
}

const TWallpaperChanger& WallpaperChanger() {
    return Changer();
}

void SetWallpaperChanger(TWallpaperChanger changer) {
    // An empty std::function would throw when called, so an empty changer is replaced by
    // ChangeWallpaper and WallpaperChanger() always has something to run.
    Changer() = changer ? std::move(changer) : TWallpaperChanger(ChangeWallpaper);
}
