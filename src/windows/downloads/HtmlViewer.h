#pragma once
// The downloads window's page viewer.

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

// The page viewer: HTML from the cache folder only. Links are not followed and nothing is fetched:
// a resource is read only when it is a local file inside the allowed folder.
class THtmlViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlViewer(QWidget* parent = nullptr);
    // The folder pages and their pictures may come from (ending in the separator).
    void SetAllowedFolder(const QString& folder);
    // Shows a page file of the allowed folder. Raises EInOutError when it cannot be read.
    void LoadFromFile(const QString& fileName);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_folder;
    QUrl m_base;
};
