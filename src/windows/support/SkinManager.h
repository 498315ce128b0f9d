#pragma once
// The skin manager: gives the whole application the look of a packed skin.
//
// A skin is a "<name>.asz" file in the skin folder: a ZIP archive holding a Qt style sheet "skin.qss"
// and the pictures it refers to by relative url(...) paths. Activating the manager unpacks the skin into
// a private temporary folder, points the sheet's picture references there and applies the sheet to the
// application. A skin that cannot be used (missing, not a ZIP, no "skin.qss", an unsafe member, a name
// that is not a plain file name, a sheet over 1 MiB, members over 16 MiB or together over 64 MiB once
// inflated) leaves the application unskinned and the manager inactive; the reason
// is kept in LastError(). Nothing here throws, so a broken skin never stops the start-up.

#include <QObject>
#include <QString>
#include <memory>

class QTemporaryDir;

class TsSkinManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString SkinDirectory READ SkinDirectory WRITE SetSkinDirectory)
    Q_PROPERTY(QString SkinName READ SkinName WRITE SetSkinName)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    explicit TsSkinManager(QObject* parent = nullptr);
    // Restores the unskinned look when a skin is applied.
    ~TsSkinManager() override;

    // The folder that holds the "*.asz" files (with or without a trailing separator).
    QString SkinDirectory() const { return m_skinDirectory; }
    // The skin's file name without ".asz"; a plain name, never a path.
    QString SkinName() const { return m_skinName; }
    // True while a skin is applied. Changing the folder or the name of an active manager applies the
    // new skin at once (or goes back to the unskinned look when it cannot be used).
    bool Active() const { return m_active; }

    void SetSkinDirectory(const QString& folder);
    void SetSkinName(const QString& name);
    // Switching on applies the skin; it stays off when the skin cannot be used. Switching off restores
    // the look the application had before the first skin was applied.
    void SetActive(bool active);

    // Why the last activation failed ("" after a successful one).
    QString LastError() const { return m_lastError; }

    // The archive file a skin name stands for, or "" when the name is not a plain file name.
    static QString SkinFileName(const QString& folder, const QString& name);
    // Relative url(...) references of the sheet made absolute below `folder`; references that would
    // leave the folder are emptied, absolute and resource references are kept.
    static QString ResolveSheetUrls(const QString& sheet, const QString& folder);

private:
    bool Apply();
    void Restore();

    QString m_skinDirectory;
    QString m_skinName;
    bool m_active = false;
    QString m_lastError;
    QString m_unskinnedSheet;
    std::unique_ptr<QTemporaryDir> m_unpacked;
};
