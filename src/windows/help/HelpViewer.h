#pragma once
// The program's own help viewer: the pages of a compiled help file (.chm) in a window. Links inside
// the help file are followed; nothing is ever fetched from outside it.

#include <QTextBrowser>
#include <QWidget>
#include <memory>

class QToolButton;
class TChmFile;

// The pages of one help file. Their addresses are "help:/<path inside the file>".
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    THelpBrowser(std::shared_ptr<TChmFile> file, QWidget* parent = nullptr);

    // Shows a topic of the help file ("index.html", "list.html#remove").
    void ShowTopic(const QString& topic);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);
    std::shared_ptr<TChmFile> m_file;
};

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    // Opens the help file; IsOpen() tells whether it could be read.
    explicit THelpViewer(const QString& helpFile, QWidget* parent = nullptr);
    ~THelpViewer() override;

    bool IsOpen() const;
    const QString& HelpFile() const { return m_helpFile; }

    THelpBrowser* Browser = nullptr;
    QToolButton* cmdBack = nullptr;
    QToolButton* cmdForward = nullptr;
    QToolButton* cmdContents = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_helpFile;
    std::shared_ptr<TChmFile> m_file;
};

// Shows a topic of a help file in the help viewer, the one already open on that file or a new one.
// False when the file cannot be read as a help file.
bool ShowHelpWindow(QWidget* parent, const QString& helpFile, const QString& topic);

// Makes this viewer the one the real prompts show help in (Prompts().ShowHelp).
void InstallHelpViewer();
