#pragma once
// Read access to a compiled help file (.chm): the pages, style sheets and pictures stored in it, by
// their path inside the file ("/index.html").

#include <QByteArray>
#include <QString>
#include <optional>

struct chmFile;

class TChmFile {
public:
    explicit TChmFile(const QString& fileName);
    ~TChmFile();
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;

    // False when the file is missing or is no compiled help file.
    bool IsOpen() const { return m_file != nullptr; }
    // The object stored under path (a leading "/" is added when missing); nothing when there is none
    // or it cannot be read whole.
    std::optional<QByteArray> Read(const QString& path) const;

private:
    chmFile* m_file = nullptr;
};
