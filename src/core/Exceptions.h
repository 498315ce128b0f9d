#pragma once
// Errors that travel up to the event that started the work. The shared guard (ErrorGuard.h) catches
// them at the event boundary and shows their text in an error box.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// A text that does not convert to the number, date or time asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Any failure of the database engine.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The autostart entry could not be opened, written or deleted.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// A download got no answer from the web site: bad address, refused connection, timeout or a transfer
// broken off. A server that answers with an error status is a failed download instead (false).
class EInternetError : public Exception {
public:
    using Exception::Exception;
};
