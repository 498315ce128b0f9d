#pragma once
// The maker's web site for tests: an HTTP server on 127.0.0.1 that serves a folder (the sample site
// of the repository by default) and, over it, the answers a test sets for single addresses. It runs
// on a thread of its own, so it answers while a download blocks the GUI thread, and it routes by the
// path and the query, which a plain file server cannot. Every request is recorded.
// A file the folder lacks is answered with 404 and a small error page.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

// A site's root address (ending in "/") on loopback where nothing listens: a port that was just
// taken and released.
QString ClosedPortRoot();
// A file's address on that kind of site.
QString ClosedPortUrl();

// The sample web site of the repository (data/site).
QString SampleSiteFolder();

// Gives a test program folder (ending in "/") what downloading needs, as the build puts it into the
// program folder: the shipped cache pages, the shipped language files and a themes folder.
void AddDownloadFolders(const QString& programFolder);

class TestWebSite {
public:
    explicit TestWebSite(const QString& folder = SampleSiteFolder());
    ~TestWebSite();
    TestWebSite(const TestWebSite&) = delete;
    TestWebSite& operator=(const TestWebSite&) = delete;

    // The site's root address, ending in "/" (what KELBO_WEB_URL would hold).
    QString Root() const;

    // target is a path with its query as the program asks for it ("/webservice/languages.php?version=1.6").
    // Answers with body and status instead of the folder's file.
    void Answer(const QString& target, const QByteArray& body, int status = 200);
    // Takes the request and never answers.
    void Silent(const QString& target);
    // Announces announcedLength bytes, sends body and breaks the connection off (a reset), or, with
    // orderly set, closes it as a server that is done would.
    void CutOff(const QString& target, const QByteArray& body, int announcedLength, bool orderly = false);
    // Answers 200 without a length: sends body and closes the connection.
    void Unsized(const QString& target, const QByteArray& body);
    // Answers 200 without a length and sends bytes without end, as fast as the client takes them.
    void Endless(const QString& target);
    // Answers 200 announcing a megabyte and sends one byte every intervalMs, without end.
    void Trickle(const QString& target, int intervalMs);
    // Answers 302 pointing at location.
    void Redirect(const QString& target, const QString& location);
    // Back to the folder's file.
    void Forget(const QString& target);

    // The targets asked for, in order.
    QStringList Requests() const;
    void ClearRequests();
    // The User-Agent of the last request, "" before any.
    QByteArray LastUserAgent() const;

    struct Route {
        enum Kind { Body, Silent, CutOff, Unsized, Endless, Trickle, Redirect } kind = Body;
        QByteArray body;
        int status = 200;
        int announced = 0;
        int interval = 0;
        bool orderly = false;
        QString location;
    };

private:
    class Thread;
    friend class Thread;
    bool Lookup(const QString& target, Route& route) const;
    void Record(const QString& target, const QByteArray& userAgent);
    void Set(const QString& target, const Route& route);

    QString m_folder;
    mutable QMutex m_lock;
    QHash<QString, Route> m_routes;
    QStringList m_requests;
    QByteArray m_lastUserAgent;
    Thread* m_thread = nullptr;
    quint16 m_port = 0;
};
