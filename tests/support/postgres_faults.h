#pragma once

// Faults of a PostgreSQL server as a workstation meets them: a server whose processes are frozen
// (SIGSTOP: the host's kernel still answers for it, so its connections stay open and silent), and
// a connection that carries a COMMIT to the server and loses the server's reply.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// For the life of the object, PostgreSQL's password file (PGPASSFILE) holds the lines it held for
// the server's port for the relay's port too: libpq looks a password up by the port it connects to.
class TRelayedPasswords {
  public:
    TRelayedPasswords(int serverPort, int relayPort) : serverPasswords_(qgetenv("PGPASSFILE")) {
        QFile server(QString::fromLocal8Bit(serverPasswords_));
        if (!server.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray lines = server.readAll();
        const QString path = folder_.filePath(QStringLiteral("pgpass"));
        QFile relayed(path);
        if (!relayed.open(QIODevice::WriteOnly)) {
            return;
        }
        relayed.write(lines);
        relayed.write(QByteArray(lines).replace(':' + QByteArray::number(serverPort) + ':',
                                                ':' + QByteArray::number(relayPort) + ':'));
        relayed.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", path.toLocal8Bit());
    }
    ~TRelayedPasswords() { qputenv("PGPASSFILE", serverPasswords_); }
    TRelayedPasswords(const TRelayedPasswords&) = delete;
    TRelayedPasswords& operator=(const TRelayedPasswords&) = delete;

  private:
    QByteArray serverPasswords_;
    QTemporaryDir folder_;
};

// Freezes the cluster in the data folder, the server and every process it started, for the
// object's life.
class TFrozenServer {
  public:
    explicit TFrozenServer(const QString& dataFolder) {
        QFile pidFile(dataFolder + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly)) {
            return;
        }
        const pid_t server = static_cast<pid_t>(pidFile.readLine().trimmed().toInt());
        if (server <= 0) {
            return;
        }
        pids_.push_back(server);
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly)) {
                continue;
            }
            // "pid (name) state ppid …"; the name may hold spaces and brackets.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (rest.size() > 1 && rest[1].toInt() == server) {
                pids_.push_back(static_cast<pid_t>(entry.toInt()));
            }
        }
        for (const pid_t pid : pids_) {
            kill(pid, SIGSTOP);
        }
    }
    ~TFrozenServer() {
        for (const pid_t pid : pids_) {
            kill(pid, SIGCONT);
        }
    }
    TFrozenServer(const TFrozenServer&) = delete;
    TFrozenServer& operator=(const TFrozenServer&) = delete;

    bool Frozen() const { return pids_.size() > 1; }

  private:
    std::vector<pid_t> pids_;
};

// A TCP relay on 127.0.0.1 in front of a server. Once armed, the first COMMIT a client sends goes
// through to the server, the server's reply is read and thrown away, and both sides are closed:
// the transaction is committed and its client never hears so. One client connection at a time.
class TReplyLosingRelay {
  public:
    explicit TReplyLosingRelay(int serverPort) : serverPort_(serverPort) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TReplyLosingRelay() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    TReplyLosingRelay(const TReplyLosingRelay&) = delete;
    TReplyLosingRelay& operator=(const TReplyLosingRelay&) = delete;

    int Port() const { return port_; }
    void LoseTheNextCommitsReply() { armed_ = true; }
    // Whether a reply was lost since the relay was armed.
    bool Lost() const { return lost_; }

  private:
    void Serve() {
        while (!stop_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
            if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                Relay(client, server);
            }
            close(server);
            close(client);
        }
    }

    // Bytes both ways; the client's are read as the protocol's messages to find a COMMIT: the
    // start-up messages carry no type byte, every later one a type byte before its length.
    void Relay(int client, int server) {
        std::string fromClient;
        bool started = false;
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!stop_ && poll(fds, 2, 200) >= 0) {
            char buffer[65536];
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = recv(server, buffer, sizeof buffer, 0);
                if (n <= 0 || send(client, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) < 0) {
                    return;
                }
            }
            if (!(fds[0].revents & (POLLIN | POLLHUP))) {
                continue;
            }
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            fromClient.append(buffer, static_cast<std::size_t>(n));
            for (;;) {
                const std::size_t head = started ? 5 : 4;
                if (fromClient.size() < head) {
                    break;
                }
                std::uint32_t length = 0;
                std::memcpy(&length, fromClient.data() + head - 4, 4);
                const std::size_t whole = head - 4 + ntohl(length);
                if (fromClient.size() < whole) {
                    break;
                }
                const std::string message = fromClient.substr(0, whole);
                fromClient.erase(0, whole);
                if (!started) {
                    std::uint32_t code = 0;
                    std::memcpy(&code, message.data() + 4, 4);
                    started = ntohl(code) == 196608; // protocol 3.0: the start-up message
                }
                if (send(server, message.data(), message.size(), MSG_NOSIGNAL) < 0) {
                    return;
                }
                if (armed_ && started && message[0] == 'Q' &&
                    strncasecmp(message.data() + 5, "COMMIT", 6) == 0) {
                    // The server's answer to the COMMIT says it is done; it goes nowhere.
                    pollfd answer{server, POLLIN, 0};
                    poll(&answer, 1, 5000);
                    recv(server, buffer, sizeof buffer, 0);
                    armed_ = false;
                    lost_ = true;
                    shutdown(client, SHUT_RDWR);
                    return;
                }
            }
        }
    }

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false}, armed_{false}, lost_{false};
    std::thread thread_;
};
