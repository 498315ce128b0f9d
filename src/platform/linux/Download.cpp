#include "platform/Download.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>
#include <memory>

namespace platform {

namespace {

int StatusOf(const QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

bool IsSuccess(int status) {
    return status >= 200 && status <= 299;
}

} // namespace

DownloadResult DownloadToFile(const std::string& url, const std::string& localFile, const std::string& agent,
                              int timeoutMs) {
    // The user's proxy settings, as the system's own downloads would use them.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(agent));
    // A server that accepts the connection and then stays silent would otherwise block the caller
    // for good.
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    DownloadResult result;
    QSaveFile file(QString::fromStdString(localFile));
    bool fileOpen = false;
    bool fileFailed = false;

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply* r = reply.get();

    // The file is created only once the server has answered with success, so an error page never
    // reaches it, and the body is written as it arrives rather than held in memory.
    const auto writeAvailable = [&] {
        if (fileFailed || !IsSuccess(StatusOf(r))) {
            r->readAll();
            return;
        }
        if (!fileOpen) {
            if (!file.open(QIODevice::WriteOnly)) {
                fileFailed = true;
                result.error = "Cannot create file '" + localFile + "': " + file.errorString().toStdString();
                r->abort();
                return;
            }
            fileOpen = true;
        }
        const QByteArray data = r->readAll();
        if (file.write(data) != data.size()) {
            fileFailed = true;
            result.error = "Cannot write file '" + localFile + "': " + file.errorString().toStdString();
            r->abort();
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, writeAvailable);

    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!r->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!fileFailed && r->bytesAvailable() > 0) writeAvailable();

    result.httpStatus = StatusOf(r);
    if (fileFailed) {
        result.status = DownloadStatus::LocalFileError;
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
                           ? "No answer from '" + url + "' within " + std::to_string(timeoutMs) + " ms"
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
