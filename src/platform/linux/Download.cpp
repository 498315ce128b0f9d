#include "platform/Download.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace platform {

namespace {

// What the network thread may hold ahead of the file: a server sending faster than the disk takes
// it waits, rather than filling the memory.
constexpr qint64 kReadBufferSize = 256 * 1024;

int StatusOf(const QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

bool IsSuccess(int status) {
    return status >= 200 && status <= 299;
}

bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

std::string Megabytes(std::int64_t bytes) {
    return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

} // namespace

DownloadResult DownloadToFile(const std::string& url, const std::string& localFile, const std::string& agent,
                              const DownloadLimits& limits, DownloadCancel* cancel) {
    DownloadResult result;
    if (cancel && cancel->Cancelled()) {
        result.status = DownloadStatus::Cancelled;
        result.error = "Download of '" + url + "' cancelled";
        return result;
    }
    // The user's proxy settings, as the system's own downloads would use them.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    QNetworkAccessManager manager;
    const QUrl address(QString::fromStdString(url));
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(agent));
    // A server that accepts the connection and then stays silent would otherwise block the caller
    // for good.
    request.setTransferTimeout(limits.timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Redirects are checked one by one: only to the same scheme, host and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);

    QSaveFile file(QString::fromStdString(localFile));
    bool fileOpen = false;
    // Set when this side broke the transfer off; the reply's own error says no more than "cancelled".
    DownloadStatus brokenOff = DownloadStatus::Done;
    std::int64_t received = 0;
    int redirectStatus = 0;

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply* r = reply.get();
    r->setReadBufferSize(kReadBufferSize);
    const auto breakOff = [&](DownloadStatus why, std::string error) {
        if (brokenOff != DownloadStatus::Done) return;
        brokenOff = why;
        result.error = std::move(error);
        r->abort();
    };
    const auto tooLarge = [&] {
        breakOff(DownloadStatus::TooLarge,
                 "'" + url + "' is larger than the " + Megabytes(limits.maxBytes) + " allowed for it");
    };

    QObject::connect(r, &QNetworkReply::redirected, r, [&](const QUrl& target) {
        if (SameOrigin(address, target)) {
            received = 0; // the redirect's own body counts for nothing
            emit r->redirectAllowed();
            return;
        }
        redirectStatus = StatusOf(r);
        breakOff(DownloadStatus::HttpError,
                 "HTTP status " + std::to_string(redirectStatus) + ": redirected to another site");
    });
    // A length announced beyond the limit ends the transfer before its body comes.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (limits.maxBytes >= 0 && IsSuccess(StatusOf(r)) && length.isValid() &&
            length.toLongLong() > limits.maxBytes)
            tooLarge();
    });

    // The file is created only once the server has answered with success, so an error page never
    // reaches it, and the body is written as it arrives rather than held in memory.
    const auto writeAvailable = [&] {
        if (brokenOff != DownloadStatus::Done) return;
        const QByteArray data = r->read(kReadBufferSize);
        received += data.size();
        if (limits.maxBytes >= 0 && received > limits.maxBytes) {
            tooLarge();
            return;
        }
        if (!IsSuccess(StatusOf(r))) return;
        if (!fileOpen) {
            if (!file.open(QIODevice::WriteOnly)) {
                breakOff(DownloadStatus::LocalFileError,
                         "Cannot create file '" + localFile + "': " + file.errorString().toStdString());
                return;
            }
            fileOpen = true;
        }
        if (file.write(data) != data.size())
            breakOff(DownloadStatus::LocalFileError,
                     "Cannot write file '" + localFile + "': " + file.errorString().toStdString());
    };
    const auto drain = [&] {
        while (brokenOff == DownloadStatus::Done && r->bytesAvailable() > 0) writeAvailable();
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, drain);

    QTimer totalTime;
    totalTime.setSingleShot(true);
    QObject::connect(&totalTime, &QTimer::timeout, r, [&] {
        breakOff(DownloadStatus::TooLong, "The download of '" + url + "' took longer than " +
                                              std::to_string(limits.totalMs / 1000) + " s");
    });
    if (limits.totalMs >= 0) totalTime.start(limits.totalMs);

    if (cancel)
        cancel->SetAbort([&] { breakOff(DownloadStatus::Cancelled, "Download of '" + url + "' cancelled"); });
    struct ClearAbort {
        DownloadCancel* cancel;
        ~ClearAbort() {
            if (cancel) cancel->SetAbort({});
        }
    } clearAbort{cancel};

    // User input is processed meanwhile: the program stays usable, and the user can cancel.
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!r->isFinished()) loop.exec();
    // The loop also ends when the program quits: the transfer goes with it.
    if (!r->isFinished()) breakOff(DownloadStatus::Cancelled, "Download of '" + url + "' cancelled");
    drain();
    totalTime.stop();

    result.httpStatus = redirectStatus ? redirectStatus : StatusOf(r);
    if (brokenOff != DownloadStatus::Done) {
        result.status = brokenOff;
        file.cancelWriting();
        return result;
    }
    if (result.httpStatus != 0 && !IsSuccess(result.httpStatus)) {
        result.status = DownloadStatus::HttpError;
        result.error = "HTTP status " + std::to_string(result.httpStatus);
        return result;
    }
    if (r->error() != QNetworkReply::NoError) {
        result.status = DownloadStatus::NoResponse;
        result.error = r->error() == QNetworkReply::OperationCanceledError
                           ? "No answer from '" + url + "' within " + std::to_string(limits.timeoutMs) + " ms"
                           : r->errorString().toStdString();
        file.cancelWriting();
        return result;
    }
    // An empty resource: nothing arrived to open the file with.
    if (!fileOpen && !file.open(QIODevice::WriteOnly)) {
        result.status = DownloadStatus::LocalFileError;
        result.error = "Cannot create file '" + localFile + "': " + file.errorString().toStdString();
        return result;
    }
    if (!file.commit()) {
        result.status = DownloadStatus::LocalFileError;
        result.error = "Cannot write file '" + localFile + "': " + file.errorString().toStdString();
        return result;
    }
    result.status = DownloadStatus::Done;
    return result;
}

} // namespace platform
