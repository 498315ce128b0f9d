#include "windows/downloads/HtmlViewer.h"

#include "core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>

THtmlViewer::THtmlViewer(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void THtmlViewer::SetAllowedFolder(const QString& folder) {
    m_folder = folder;
}

void THtmlViewer::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    const auto encoding = QStringConverter::encodingForHtml(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    const QString html = decoder.decode(data);
    // A new page: the pictures of the last one are read again (a picture fetched anew must show).
    document()->clear();
    m_base = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    setHtml(html);
}

QVariant THtmlViewer::loadResource(int, const QUrl& name) {
    const QUrl url = name.isRelative() ? m_base.resolved(name) : name;
    if (!url.isLocalFile() || m_folder.isEmpty()) return {};
    // Inside the allowed folder after every link is followed, so no page reaches another file.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}
