-- Schema of data.db. tools/make-database runs this on a new encrypted file.
CREATE TABLE files (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    folder TEXT NOT NULL,
    filename TEXT NOT NULL
);
CREATE INDEX files_folder_filename ON files (folder, filename);

CREATE TABLE configuration (
    key TEXT PRIMARY KEY,
    value TEXT
);

CREATE TABLE web_languages (
    id INTEGER,
    language VARCHAR(100) NOT NULL,
    author VARCHAR(100),
    file_size VARCHAR(50),
    release_date DATE,
    url_flag VARCHAR(1024),
    url VARCHAR(1024),
    filename TEXT,
    contact VARCHAR(100),
    comments TEXT
);

CREATE TABLE web_themes (
    id INTEGER,
    name TEXT,
    author TEXT,
    file_size TEXT,
    release_date DATE,
    url_preview TEXT,
    url TEXT
);
