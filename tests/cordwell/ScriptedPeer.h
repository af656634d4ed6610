#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The far end of the player link's socket for what no real player does on demand: it answers as mpv does,
// says nothing at all (and answers what it was asked once it speaks again), holds each answer until the
// test releases it (so an answer comes late exactly when the test says, whatever the machine's pace), or
// sends one line that never ends. It runs on a thread of its own, so it answers while the
// test's thread waits, and counts what it gets.
class ScriptedPeer {
public:
    enum class Mode { Answer, Silent, Held, EndlessLine };

    explicit ScriptedPeer(const std::string& socketPath)
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        ::unlink(socketPath.c_str());
        m_listening = m_listener >= 0 &&
                      ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_listener, 16) == 0;
        m_thread = std::thread([this] { run(); });
    }

    ~ScriptedPeer()
    {
        m_stop = true;
        m_thread.join();
        for (Client& client : m_clients)
            ::close(client.fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }

    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    bool listening() const { return m_listening; }
    void setMode(Mode mode) { m_mode = mode; }
    // In the Held mode, answers the requests up to the `upTo`-th one the peer received (counted from 1).
    void release(int upTo) { m_releasedUpTo = upTo; }
    // The answer to "get_property" of `name`, as JSON text ("12.5", "false").
    void setProperty(const std::string& name, const std::string& json)
    {
        const std::lock_guard lock(m_mutex);
        m_properties[name] = json;
    }
    int requests() const { return m_requests; }
    // How often "get_property" of `name` was asked.
    int asked(const std::string& name)
    {
        const std::lock_guard lock(m_mutex);
        return m_asked[name];
    }
    // How often a command other than "get_property" came, by its name ("stop", "quit", "set_property").
    int commanded(const std::string& name)
    {
        const std::lock_guard lock(m_mutex);
        return m_commanded[name];
    }
    int answers() const { return m_answers; }
    int connections() const { return m_connections; }
    std::int64_t bytesSent() const { return m_bytesSent; }
    // Connections the link closed on its side.
    int closedByLink() const { return m_closedByLink; }

private:
    struct Request {
        qint64 id = 0;
        std::string property; // "-" for a command
        int number = 0;       // in the order the peer received them, from 1
    };

    struct Client {
        int fd = -1;
        QByteArray input;
        std::vector<Request> pending;
        std::int64_t endless = 0;
    };

    static constexpr std::int64_t EndlessCap = 64 * 1024 * 1024;

    void run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (const Client& client : m_clients)
                fds.push_back({client.fd,
                               short(POLLIN | (m_mode == Mode::EndlessLine && !client.pending.empty() ? POLLOUT : 0)),
                               0});
            ::poll(fds.data(), fds.size(), 10);
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd >= 0) {
                    m_clients.push_back(Client{fd, {}, {}, 0});
                    ++m_connections;
                }
            }
            for (std::size_t i = 0; i < m_clients.size();) {
                if (serve(m_clients[i])) {
                    ++i;
                } else {
                    ::close(m_clients[i].fd);
                    m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
                    ++m_closedByLink;
                }
            }
        }
    }

    // False once the link has closed its end.
    bool serve(Client& client)
    {
        char buffer[4096];
        bool open = true;
        for (;;) {
            const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
            if (got == 0)
                open = false;
            if (got <= 0)
                break;
            client.input.append(buffer, got);
        }
        for (qsizetype end = client.input.indexOf('\n'); end >= 0; end = client.input.indexOf('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(client.input.left(end)).object();
            client.input.remove(0, end + 1);
            const int number = ++m_requests;
            const QJsonArray command = request.value(QStringLiteral("command")).toArray();
            const bool get = command.at(0).toString() == QStringLiteral("get_property");
            {
                const std::lock_guard lock(m_mutex);
                if (get)
                    ++m_asked[command.at(1).toString().toStdString()];
                else
                    ++m_commanded[command.at(0).toString().toStdString()];
            }
            client.pending.push_back(Request{request.value(QStringLiteral("request_id")).toInteger(),
                                             get ? command.at(1).toString().toStdString() : std::string("-"), number});
        }
        // What came before the link closed its end still counts.
        if (!open)
            return false;
        if (m_mode == Mode::Answer || m_mode == Mode::Held) {
            // In order: a held answer holds back the ones after it.
            const bool all = m_mode == Mode::Answer;
            std::size_t done = 0;
            for (; done < client.pending.size() && (all || client.pending[done].number <= m_releasedUpTo); ++done) {
                if (!send(client.fd, answer(client.pending[done].id, client.pending[done].property)))
                    return false;
                ++m_answers;
            }
            client.pending.erase(client.pending.begin(), client.pending.begin() + static_cast<std::ptrdiff_t>(done));
        } else if (m_mode == Mode::EndlessLine && !client.pending.empty()) {
            const std::string chunk(64 * 1024, 'a');
            while (client.endless < EndlessCap) {
                const ssize_t sent = ::send(client.fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (sent < 0)
                    return errno == EAGAIN || errno == EWOULDBLOCK;
                client.endless += sent;
                m_bytesSent += sent;
            }
        }
        return true;
    }

    std::string answer(qint64 id, const std::string& property)
    {
        std::string data = "null";
        std::string error = "success";
        if (property != "-") {
            const std::lock_guard lock(m_mutex);
            const auto found = m_properties.find(property);
            if (found != m_properties.end())
                data = found->second;
            else
                error = "property unavailable";
        }
        return "{\"request_id\":" + std::to_string(id) + ",\"error\":\"" + error + "\",\"data\":" + data + "}\n";
    }

    static bool send(int fd, const std::string& text)
    {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t sent = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            if (sent > 0)
                done += static_cast<std::size_t>(sent);
        }
        return true;
    }

    int m_listener = -1;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::atomic<Mode> m_mode{Mode::Answer};
    std::atomic<int> m_releasedUpTo{0};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_answers{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_closedByLink{0};
    std::atomic<std::int64_t> m_bytesSent{0};
    std::mutex m_mutex;
    std::map<std::string, std::string> m_properties;
    std::map<std::string, int> m_asked;
    std::map<std::string, int> m_commanded;
    std::vector<Client> m_clients; // the peer's thread alone
    std::thread m_thread;
};
