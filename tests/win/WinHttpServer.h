/*
 * Serves canned HTTP responses for the download tests from a loopback listener on a port the
 * system picks, answering one connection at a time on a background thread. The constructor binds,
 * reads back the port and starts Serve. Serve accepts a connection, lets Answer read the request
 * head and write the response chosen by the path, then half-closes and closes the socket. The
 * destructor closes the listener so that accept fails and the thread can be joined. The User-Agent
 * of the latest request is kept under a mutex so the test thread can read it through
 * LastUserAgent.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the download tests, on its own thread (Winsock).
//   /file2500  200 with 2,500 bytes (Body2500()), sent in pieces
//   /missing   404 with a small error page
//   /partial   200 announcing 2,500 bytes, sends 1,000 and closes the connection
//   /endless   200 without a length, sends without end until the client goes
//   /trickle   200 announcing a megabyte, sends a byte every 50 ms until the client goes
//   /redirect  302 to /file2500
//   anything else: 404

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class WinHttpServer {
public:
    // Each byte is 'A' plus 7i mod 26, so the body is no repeated run and a lost or shifted piece
    // shows: i=0 gives 'A', i=1 gives 'H' and i=4 gives 'C' (28 mod 26 = 2).
    static std::string Body2500() {
        std::string body;
        for (int i = 0; i < 2500; ++i) body += static_cast<char>('A' + (i * 7) % 26);
        return body;
    }

    WinHttpServer() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, and getsockname below reads back which one it
        // chose.
        address.sin_port = 0;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 8);
        int length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~WinHttpServer() {
        // Closing the listener makes the blocked accept return INVALID_SOCKET, which ends Serve.
        // The join then waits for any answer still in progress, and /endless and /trickle end only
        // once their client disconnects.
        closesocket(m_listener); // ends the accept loop
        m_thread.join();
        WSACleanup();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::string LastUserAgent() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastAgent;
    }

    // An address on loopback where nothing listens (a port that was just taken and released).
    static std::string ClosedPortUrl() {
        // The probe binds to port 0 and is closed at once, which leaves a port that was free a
        // moment ago, so a connection to it is expected to be refused.
        SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int length = sizeof(address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        closesocket(probe);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/file2500";
    }

private:
    void Serve() {
        for (;;) {
            // Clients are answered one at a time; a second connection waits in the backlog of 8
            // until Answer returns.
            SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            Answer(client);
            // Shutting down the sending side before closing tells the client that the response has
            // ended.
            shutdown(client, SD_SEND);
            closesocket(client);
        }
    }

    void Answer(SOCKET client) {
        std::string request;
        char buffer[1024];
        // Reads until the blank line that ends the headers; a peer that closes or fails first gets
        // no answer.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t agentAt = request.find("User-Agent: ");
        if (agentAt != std::string::npos) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // 12 is the length of "User-Agent: ", so the value runs from there to the end of that
            // header line.
            m_lastAgent = request.substr(agentAt + 12, request.find("\r\n", agentAt) - agentAt - 12);
        }
        // The path is the request line's second word, between its first two spaces: "GET /partial
        // HTTP/1.1" gives "/partial".
        const std::size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);

        if (path == "/endless" || path == "/trickle") {
            const bool endless = path == "/endless";
            const std::string head = endless ? "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"
                                             : "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n"
                                               "Connection: close\r\n\r\n";
            send(client, head.data(), static_cast<int>(head.size()), 0);
            // /endless sends 64 KiB pieces without pause and /trickle sends one byte every 50 ms;
            // the loop ends only when send fails, once the client has gone.
            const std::string chunk(endless ? 64 * 1024 : 1, 'x');
            while (send(client, chunk.data(), static_cast<int>(chunk.size()), 0) > 0)
                if (!endless) Sleep(50);
            return;
        }
        if (path == "/redirect") {
            const std::string head = "HTTP/1.1 302 Found\r\nLocation: /file2500\r\nContent-Length: 0\r\n"
                                     "Connection: close\r\n\r\n";
            send(client, head.data(), static_cast<int>(head.size()), 0);
            return;
        }
        std::string status = "200 OK";
        std::string body = Body2500();
        // length stays 2500 for /partial while the body is cut to 1000 bytes, so the header
        // announces more than is ever sent.
        std::size_t length = body.size();
        if (path == "/partial") {
            body.resize(1000);
        } else if (path != "/file2500") {
            status = "404 Not Found";
            body = "<html><body>Not Found</body></html>";
            length = body.size();
        }
        const std::string head =
            "HTTP/1.1 " + status +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(length) +
            "\r\nConnection: close\r\n\r\n";
        send(client, head.data(), static_cast<int>(head.size()), 0);
        // In pieces of varying size, so the reader meets short reads.
        for (std::size_t at = 0, piece = 700; at < body.size();
             at += piece, piece = piece == 700 ? 333 : 700) {
            const std::size_t n = body.size() - at < piece ? body.size() - at : piece;
            send(client, body.data() + at, static_cast<int>(n), 0);
            // The 5 ms pause makes the pieces arrive apart, so the reader sees them as separate
            // reads.
            Sleep(5);
        }
    }

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_lastAgent;
};
