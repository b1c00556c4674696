#include "tests/support/TestServer.h"

#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool equalsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    return true;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// "a=1&b=x%20y" -> {a,1},{b,x y}; pieces without '=' get an empty value.
std::vector<TestServer::Header> decodeFields(const std::string& text)
{
    std::vector<TestServer::Header> fields;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        std::string piece = text.substr(start, end - start);
        if (!piece.empty())
        {
            std::size_t eq = piece.find('=');
            if (eq == std::string::npos)
            {
                fields.emplace_back(TestServer::decodeUrl(piece, true), std::string());
            }
            else
            {
                fields.emplace_back(TestServer::decodeUrl(piece.substr(0, eq), true),
                                    TestServer::decodeUrl(piece.substr(eq + 1), true));
            }
        }
        start = end + 1;
    }
    return fields;
}

// Finds the server side of the connection a request came on: the socket whose
// local port is the server's and whose peer port is the client's.
int findConnectionSocket(int localPort, int remotePort)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
    {
        return -1;
    }
    int found = -1;
    while (struct dirent* entry = readdir(dir))
    {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
        {
            continue;
        }
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLen = sizeof(local);
        socklen_t peerLen = sizeof(peer);
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) != 0
            || getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0
            || local.ss_family != AF_INET || peer.ss_family != AF_INET)
        {
            continue;
        }
        const auto* l = reinterpret_cast<const sockaddr_in*>(&local);
        const auto* p = reinterpret_cast<const sockaddr_in*>(&peer);
        if (ntohs(l->sin_port) == localPort && ntohs(p->sin_port) == remotePort)
        {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// Drops the connection with a TCP reset. The reset is the socket's, not
// this descriptor's: a child process started while the connection was open
// (the page engine's helpers are started with every descriptor that is not
// close-on-exec) may hold the same socket, and closing ours alone would leave
// the peer waiting. Disconnecting the socket (connect with AF_UNSPEC) sends
// the reset and leaves the descriptor valid and unconnected, so that the
// library's own writes simply fail and its close does not hit a reused
// descriptor.
void resetConnection(int fd)
{
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    if (::connect(fd, &unspecified, sizeof(unspecified)) == 0)
    {
        return;
    }
    linger lin{};
    lin.l_onoff = 1;
    lin.l_linger = 0;
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lin, sizeof(lin));
    int spare = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (spare >= 0)
    {
        dup2(spare, fd);
        close(spare);
    }
    else
    {
        shutdown(fd, SHUT_RDWR);
    }
}

// ---------------------------------------------------------------- wire tap

// One plain connection as the server reads it. Every byte handed to the HTTP
// library is kept in `wire`, from the start of the request being served, so
// a handler can see the request exactly as it came over the socket.
struct Connection
{
    int fd = -1;
    std::string wire;
    bool reset = false;
};

// The connection served by the calling thread (the library runs a request's
// handler on the thread that reads the connection); null over TLS.
thread_local Connection* t_connection = nullptr;

// A socket stream that records what it reads. Reads are buffered (the
// library reads the head byte by byte), but only bytes handed out count.
class TapStream : public httplib::Stream
{
public:
    TapStream(Connection& connection, int readTimeoutMs, int writeTimeoutMs)
        : m_connection(connection), m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    bool is_readable() const override
    {
        return m_offset < m_length || waitFor(POLLIN, m_readTimeoutMs);
    }

    bool is_writable() const override
    {
        return !m_connection.reset && waitFor(POLLOUT, m_writeTimeoutMs);
    }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_offset == m_length)
        {
            if (m_connection.reset || !waitFor(POLLIN, m_readTimeoutMs))
            {
                return -1;
            }
            ssize_t n;
            do
            {
                n = ::recv(m_connection.fd, m_buffer, sizeof(m_buffer), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
            {
                return n;
            }
            m_offset = 0;
            m_length = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, m_length - m_offset);
        std::memcpy(ptr, m_buffer + m_offset, n);
        m_connection.wire.append(m_buffer + m_offset, n);
        m_offset += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
        {
            return -1;
        }
        ssize_t n;
        do
        {
            n = ::send(m_connection.fd, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        addressOf(true, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        addressOf(false, ip, port);
    }

    socket_t socket() const override { return m_connection.fd; }

    // Whether bytes already read from the socket wait to be handed out.
    bool hasBuffered() const { return m_offset < m_length; }

private:
    bool waitFor(short events, int timeoutMs) const
    {
        pollfd p{m_connection.fd, events, 0};
        int n;
        do
        {
            n = ::poll(&p, 1, timeoutMs);
        } while (n < 0 && errno == EINTR);
        return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }

    void addressOf(bool peer, std::string& ip, int& port) const
    {
        sockaddr_in addr{};
        socklen_t length = sizeof(addr);
        int rc = peer ? ::getpeername(m_connection.fd, reinterpret_cast<sockaddr*>(&addr), &length)
                      : ::getsockname(m_connection.fd, reinterpret_cast<sockaddr*>(&addr), &length);
        if (rc != 0 || addr.sin_family != AF_INET)
        {
            return;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof(text));
        ip = text;
        port = ntohs(addr.sin_port);
    }

    Connection& m_connection;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    char m_buffer[4096];
    std::size_t m_offset = 0;
    std::size_t m_length = 0;
};

// The plain server: the library's own request handling over a TapStream,
// with the keep-alive loop done here so that the wire can be recorded.
class TapServer : public httplib::Server
{
private:
    bool process_and_close_socket(socket_t sock) override
    {
        // Not handed to child processes started from now on.
        ::fcntl(sock, F_SETFD, FD_CLOEXEC);
        Connection connection;
        connection.fd = sock;
        const int readMs = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
        const int writeMs = static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
        TapStream stream(connection, readMs, writeMs);
        t_connection = &connection;
        bool ok = false;
        for (std::size_t count = keep_alive_max_count_;
             count > 0 && waitForNextRequest(stream, count == keep_alive_max_count_); --count)
        {
            connection.wire.clear();
            bool closed = false;
            ok = process_request(stream, count == 1, closed, [](httplib::Request&) {});
            if (!ok || closed || connection.reset)
            {
                break;
            }
        }
        t_connection = nullptr;
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    // Idle between requests: waits up to the keep-alive time-out for the next
    // one, giving up early when the server stops. A connection that has
    // carried nothing yet waits longer: a client may open one ahead of its
    // first request (the page engine does as a load is asked) and, on a busy
    // machine, send that request seconds later; closed by then, the request
    // fails ("connection terminated"), where one on a connection used before
    // would have been sent again.
    bool waitForNextRequest(const TapStream& stream, bool first) const
    {
        static const int kFirstRequestSeconds = 60;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::seconds(first ? kFirstRequestSeconds : keep_alive_timeout_sec_);
        for (;;)
        {
            if (svr_sock_ == INVALID_SOCKET)
            {
                return false;
            }
            if (stream.hasBuffered())
            {
                return true;  // pipelined behind the last request
            }
            pollfd p{stream.socket(), POLLIN, 0};
            int n = ::poll(&p, 1, 10);
            if (n > 0)
            {
                return true;
            }
            if (n < 0 && errno != EINTR)
            {
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                return false;
            }
        }
    }
};

// The request head as received: the request line and header lines up to and
// including the blank line. Empty when the wire was not recorded (TLS).
std::string headOf(const std::string& wire)
{
    std::size_t end = wire.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : wire.substr(0, end + 4);
}

// Removes chunked transfer coding; text that is not well-formed chunking is
// returned as far as it could be read.
std::string dechunk(const std::string& text)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t lineEnd = text.find("\r\n", at);
        if (lineEnd == std::string::npos)
        {
            break;
        }
        std::size_t size = std::strtoul(text.substr(at, lineEnd - at).c_str(), nullptr, 16);
        at = lineEnd + 2;
        if (size == 0 || at + size > text.size())
        {
            break;
        }
        out.append(text, at, size);
        at += size + 2;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- Reply

TestServer::Reply TestServer::Reply::json(const std::string& text, int status)
{
    Reply r;
    r.status = status;
    r.body = text;
    return r;
}

TestServer::Reply TestServer::Reply::json(const Json::Value& value, int status)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return json(Json::writeString(builder, value), status);
}

TestServer::Reply TestServer::Reply::text(const std::string& body, int status, const std::string& contentType)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

TestServer::Reply TestServer::Reply::empty(int status)
{
    Reply r;
    r.status = status;
    r.contentType.clear();
    return r;
}

TestServer::Reply TestServer::Reply::invalidJson()
{
    return json("{\"errorCode\":\"y\",\"data\":[1,2,");
}

TestServer::Reply TestServer::Reply::redirect(const std::string& location, int status)
{
    Reply r = empty(status);
    r.headers.emplace_back("Location", location);
    return r;
}

TestServer::Reply TestServer::Reply::chunkedBody(const std::string& body, std::size_t chunkSize)
{
    Reply r = text(body, 200, "application/json; charset=UTF-8");
    r.chunked = true;
    r.chunkSize = chunkSize == 0 ? 1 : chunkSize;
    return r;
}

TestServer::Reply TestServer::Reply::streamed(std::size_t bytes, bool chunked)
{
    Reply r = text(std::string(), 200, "application/octet-stream");
    r.streamedBytes = bytes;
    r.chunked = chunked;
    r.chunkSize = 64 * 1024;
    return r;
}

TestServer::Reply TestServer::Reply::fixtureFile(const std::string& name, int status)
{
    return json(TestServer::fixture(name), status);
}

TestServer::Reply TestServer::Reply::fixtureReply(const std::string& name, int status)
{
    return fixtureFile("replies/" + name + ".json", status);
}

TestServer::Reply TestServer::Reply::cutShort(const std::string& body, std::size_t sentBytes,
                                              const std::string& contentType)
{
    return text(body, 200, contentType).cutShort(sentBytes);
}

TestServer::Reply TestServer::Reply::connectionReset()
{
    Reply r;
    r.resetConnection = true;
    return r;
}

// ---------------------------------------------------------------- Request

std::string TestServer::Request::header(const std::string& name) const
{
    for (const Header& h : headers)
    {
        if (equalsNoCase(h.first, name))
        {
            return h.second;
        }
    }
    return std::string();
}

bool TestServer::Request::hasHeader(const std::string& name) const
{
    for (const Header& h : headers)
    {
        if (equalsNoCase(h.first, name))
        {
            return true;
        }
    }
    return false;
}

std::string TestServer::Request::field(const std::string& name) const
{
    for (const Header& f : form)
    {
        if (f.first == name)
        {
            return f.second;
        }
    }
    return queryField(name);
}

std::string TestServer::Request::queryField(const std::string& name) const
{
    for (const Header& f : queryFields)
    {
        if (f.first == name)
        {
            return f.second;
        }
    }
    return std::string();
}

std::vector<std::string> TestServer::Request::headerLines() const
{
    std::vector<std::string> lines;
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos)
    {
        std::size_t next = head.find("\r\n", at + 2);
        if (next == std::string::npos || next == at + 2)
        {
            break;
        }
        lines.push_back(head.substr(at + 2, next - at - 2));
        at = next;
    }
    return lines;
}

bool TestServer::Request::hasHeaderLine(const std::string& line) const
{
    for (const std::string& l : headerLines())
    {
        if (l == line)
        {
            return true;
        }
    }
    return false;
}

std::vector<std::string> TestServer::Request::partNames() const
{
    std::vector<std::string> names;
    for (const FormPart& p : parts)
    {
        names.push_back(p.name);
    }
    return names;
}

const TestServer::FormPart* TestServer::Request::part(const std::string& name) const
{
    for (const FormPart& p : parts)
    {
        if (p.name == name)
        {
            return &p;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- server

struct TestServer::Impl
{
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool tls = false;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // requests recorded, held count, release, stop
    std::map<std::string, Responder> routes;
    Responder fallback;  // paths without a route; empty: 404
    std::vector<Request> requests;
    std::size_t heldNow = 0;
    std::size_t givenUp = 0;
    unsigned long releaseGeneration = 0;
    bool stopping = false;
    // The replies parked now, by the collapsed path of their request; each
    // let go on its own by releaseHeld(path).
    struct Parked
    {
        std::string path;
        bool released = false;
    };
    std::vector<Parked*> parked;

    Responder findRoute(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = routes.find(path);
        if (it == routes.end())
        {
            it = routes.find(TestServer::collapseSlashes(path));
        }
        return it == routes.end() ? fallback : it->second;
    }

    void record(const Request& request)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
        }
        changed.notify_all();
    }

    // Waits for the delay; false when the server is stopping.
    void waitDelay(std::chrono::milliseconds delay)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, delay, [this] { return stopping; });
    }

    // The other end of a connection closed it (nothing more comes from it).
    static bool peerClosed(int fd)
    {
        pollfd watched{fd, POLLRDHUP, 0};
        if (::poll(&watched, 1, 0) <= 0)
        {
            return false;
        }
        return (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    // A reply let go by releaseHeld() no longer counts as held from that
    // call on (it takes the count down), not from when this thread wakes:
    // a test that lets replies go and then waits for the transfers still
    // out must not take them for parked ones.
    void waitRelease(const std::string& path)
    {
        std::unique_lock<std::mutex> lock(mutex);
        unsigned long generation = releaseGeneration;
        Parked self;
        self.path = TestServer::collapseSlashes(path);
        parked.push_back(&self);
        ++heldNow;
        changed.notify_all();
        // The client is watched meanwhile (plain connections): once it
        // closes its end, its request was given up.
        const int fd = t_connection ? t_connection->fd : -1;
        bool closed = false;
        const auto done = [&] { return stopping || self.released || releaseGeneration != generation; };
        while (!changed.wait_for(lock, std::chrono::milliseconds(10), done))
        {
            if (fd >= 0 && !closed && peerClosed(fd))
            {
                closed = true;
                ++givenUp;
                changed.notify_all();
            }
        }
        parked.erase(std::find(parked.begin(), parked.end(), &self));
        if (!self.released && releaseGeneration == generation)
        {
            --heldNow;
            changed.notify_all();
        }
    }

    Request describe(const httplib::Request& req) const
    {
        Request r;
        if (t_connection)
        {
            r.head = headOf(t_connection->wire);
        }
        r.method = req.method;
        r.target = req.target;
        r.path = req.path;
        std::size_t q = req.target.find('?');
        if (q != std::string::npos)
        {
            r.query = req.target.substr(q + 1);
            r.queryFields = decodeFields(r.query);
        }
        for (const auto& h : req.headers)
        {
            // The library adds the connection's addresses as pseudo headers.
            if (h.first == "REMOTE_ADDR" || h.first == "REMOTE_PORT" || h.first == "LOCAL_ADDR"
                || h.first == "LOCAL_PORT")
            {
                continue;
            }
            r.headers.emplace_back(h.first, h.second);
        }
        return r;
    }

    void answer(const httplib::Request& req, httplib::Response& res, Request recorded)
    {
        if (startsWithNoCase(recorded.header("Content-Type"), "application/x-www-form-urlencoded"))
        {
            recorded.form = decodeFields(recorded.body);
        }
        record(recorded);

        Responder responder = findRoute(recorded.path);
        Reply reply;
        if (responder)
        {
            try
            {
                reply = responder(recorded);
            }
            catch (const std::exception& e)
            {
                reply = Reply::text(std::string("responder threw: ") + e.what(), 500);
            }
        }
        else
        {
            reply = Reply::text("not found", 404);
        }

        if (reply.resetConnection)
        {
            // Plain connections know their socket; over TLS it is looked up.
            int fd = t_connection ? t_connection->fd : findConnectionSocket(req.local_port, req.remote_port);
            if (fd >= 0)
            {
                resetConnection(fd);
            }
            if (t_connection)
            {
                t_connection->reset = true;
            }
            res.status = 500;
            return;
        }
        if (reply.delay.count() > 0)
        {
            waitDelay(reply.delay);
        }
        if (reply.held)
        {
            waitRelease(recorded.path);
        }

        res.status = reply.status;
        for (const Header& h : reply.headers)
        {
            res.set_header(h.first, h.second);
        }
        // A body cut short: the providers below stop at `limit` and report
        // failure, upon which the library closes the connection.
        const std::size_t limit = reply.cut ? reply.cutAt : static_cast<std::size_t>(-1);
        if (reply.streamedBytes > 0)
        {
            const std::size_t total = reply.streamedBytes;
            const std::size_t block = reply.chunkSize;
            if (reply.chunked)
            {
                res.set_chunked_content_provider(
                    reply.contentType, [total, block, limit](std::size_t offset, httplib::DataSink& sink) {
                        if (offset >= total)
                        {
                            sink.done();
                            return true;
                        }
                        if (offset >= limit)
                        {
                            return false;
                        }
                        std::string piece(std::min({block, total - offset, limit - offset}), 'x');
                        return sink.write(piece.data(), piece.size());
                    });
            }
            else
            {
                res.set_content_provider(
                    total, reply.contentType,
                    [block, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                        if (offset >= limit)
                        {
                            return false;
                        }
                        std::string piece(std::min({block, length, limit - offset}), 'x');
                        return sink.write(piece.data(), piece.size());
                    });
            }
        }
        else if (reply.chunked)
        {
            auto body = std::make_shared<std::string>(reply.body);
            const std::size_t block = reply.chunkSize;
            res.set_chunked_content_provider(
                reply.contentType, [body, block, limit](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= body->size())
                    {
                        sink.done();
                        return true;
                    }
                    if (offset >= limit)
                    {
                        return false;
                    }
                    std::size_t n = std::min({block, body->size() - offset, limit - offset});
                    return sink.write(body->data() + offset, n);
                });
        }
        else if (reply.cut && reply.cutAt < reply.body.size())
        {
            auto body = std::make_shared<std::string>(reply.body);
            res.set_content_provider(
                body->size(), reply.contentType,
                [body, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= limit)
                    {
                        return false;
                    }
                    return sink.write(body->data() + offset, std::min(length, limit - offset));
                });
        }
        else if (!reply.body.empty() || !reply.contentType.empty())
        {
            res.set_content(reply.body, reply.contentType);
        }
    }

    void serve(const httplib::Request& req, httplib::Response& res)
    {
        answer(req, res, describe(req));
    }

    void serveWithBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
    {
        Request recorded = describe(req);
        if (req.is_multipart_form_data())
        {
            reader(
                [&](const httplib::MultipartFormData& file) {
                    recorded.parts.push_back(FormPart{file.name, file.filename, file.content_type, std::string()});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    if (!recorded.parts.empty())
                    {
                        recorded.parts.back().content.append(data, length);
                    }
                    return true;
                });
            // The library hands out only the parts; the raw body comes from
            // the wire, after the head.
            if (t_connection && !recorded.head.empty() && t_connection->wire.size() >= recorded.head.size())
            {
                std::string raw = t_connection->wire.substr(recorded.head.size());
                recorded.body = startsWithNoCase(recorded.header("Transfer-Encoding"), "chunked") ? dechunk(raw) : raw;
            }
        }
        else
        {
            reader([&](const char* data, std::size_t length) {
                recorded.body.append(data, length);
                return true;
            });
        }
        answer(req, res, std::move(recorded));
    }
};

TestServer::TestServer() : TestServer(0)
{
}

TestServer::TestServer(int port) : d(new Impl)
{
    d->server.reset(new TapServer());
    start(port);
}

TestServer::TestServer(const Tls& tls) : d(new Impl)
{
    const std::string cert = fixturePath(tls.certificateFixture);
    const std::string key = fixturePath(tls.keyFixture);
    d->server.reset(new httplib::SSLServer(cert.c_str(), key.c_str()));
    if (!d->server->is_valid())
    {
        throw std::runtime_error("TestServer: cannot load the TLS certificate " + cert + " or key " + key);
    }
    d->tls = true;
    start(0);
}

void TestServer::start(int port)
{
    Impl* impl = d.get();
    httplib::Server& s = *impl->server;
    s.new_task_queue = [] { return new httplib::ThreadPool(32); };
    s.set_keep_alive_timeout(1);
    // A client that a busy machine keeps from reading for a while still gets
    // the whole reply: the library's default gives up writing after 5 s,
    // which cut long bodies short under load. Closed connections still end
    // at once.
    s.set_write_timeout(60, 0);
    // The library's default adds SO_REUSEPORT, with which a second server
    // would quietly share a port that is taken; keep only SO_REUSEADDR.
    // Replies go out without waiting for the client's acknowledgement of
    // their head (TCP_NODELAY, which the accepted connections inherit):
    // otherwise a body sent after its head waits for the client's delayed
    // acknowledgement, some 40 ms a reply.
    s.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    });
    s.set_expect_100_continue_handler([](const httplib::Request&, httplib::Response&) { return 100; });
    auto plain = [impl](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res); };
    auto withBody = [impl](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { impl->serveWithBody(req, res, reader); };
    s.Get(".*", plain);
    s.Options(".*", plain);
    s.Post(".*", withBody);
    s.Put(".*", withBody);
    s.Patch(".*", withBody);
    s.Delete(".*", withBody);

    if (port > 0)
    {
        impl->port = s.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    else
    {
        impl->port = s.bind_to_any_port("127.0.0.1");
    }
    if (impl->port <= 0)
    {
        throw std::runtime_error("TestServer: cannot listen on 127.0.0.1"
                                 + (port > 0 ? ":" + std::to_string(port) : std::string()));
    }
    impl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // stop() only works once the accept loop runs; wait for it (bounded).
    for (int i = 0; i < 5000 && !s.is_running(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestServer::~TestServer()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    d->server->stop();
    if (d->thread.joinable())
    {
        d->thread.join();
    }
}

int TestServer::port() const
{
    return d->port;
}

std::string TestServer::url(const std::string& target) const
{
    return std::string(d->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(d->port) + target;
}

void TestServer::on(const std::string& path, Reply reply)
{
    on(path, Responder([reply](const Request&) { return reply; }));
}

void TestServer::on(const std::string& path, Responder responder)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->routes[path] = std::move(responder);
}

void TestServer::clearRoutes()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->routes.clear();
}

void TestServer::setFallback(Responder responder)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->fallback = std::move(responder);
}

std::vector<TestServer::Request> TestServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

std::size_t TestServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests.size();
}

void TestServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
}

bool TestServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, timeout, [&] { return d->requests.size() >= count; });
}

bool TestServer::waitUntil(const std::function<bool(const std::vector<Request>&)>& predicate,
                           std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, timeout, [&] { return predicate(d->requests); });
}

std::size_t TestServer::heldCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->heldNow;
}

std::size_t TestServer::givenUpCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->givenUp;
}

bool TestServer::waitForGivenUp(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, timeout, [&] { return d->givenUp >= count; });
}

bool TestServer::waitForHeld(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, timeout, [&] { return d->heldNow >= count; });
}

void TestServer::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        ++d->releaseGeneration;
        d->heldNow = 0;
    }
    d->changed.notify_all();
}

void TestServer::releaseHeld(const std::string& path)
{
    const std::string wanted = collapseSlashes(path);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (Impl::Parked* reply : d->parked)
        {
            if (!reply->released && reply->path == wanted)
            {
                reply->released = true;
                --d->heldNow;
            }
        }
    }
    d->changed.notify_all();
}

std::string TestServer::fixturePath(const std::string& name)
{
    const char* root = std::getenv("ZJ_TEST_FIXTURES");
#ifdef ZJ_TEST_FIXTURES_DEFAULT
    if (!root || !*root)
    {
        root = ZJ_TEST_FIXTURES_DEFAULT;
    }
#endif
    if (!root || !*root)
    {
        throw std::runtime_error("TestServer::fixture: ZJ_TEST_FIXTURES is not set");
    }
    if (name.empty() || name[0] == '/')
    {
        throw std::runtime_error("TestServer::fixture: bad fixture name \"" + name + "\"");
    }
    std::stringstream parts(name);
    std::string component;
    while (std::getline(parts, component, '/'))
    {
        if (component == "..")
        {
            throw std::runtime_error("TestServer::fixture: bad fixture name \"" + name + "\"");
        }
    }
    return std::string(root) + "/" + name;
}

std::string TestServer::fixture(const std::string& name)
{
    std::string path = fixturePath(name);
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        throw std::runtime_error("TestServer::fixture: cannot read " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
    {
        throw std::runtime_error("TestServer::fixture: cannot read " + path);
    }
    return bytes.str();
}

std::string TestServer::decodeUrl(const std::string& text, bool plusAsSpace)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0)
        {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        }
        else if (c == '+' && plusAsSpace)
        {
            out.push_back(' ');
        }
        else
        {
            out.push_back(c);
        }
    }
    return out;
}

std::string TestServer::collapseSlashes(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path)
    {
        if (c == '/' && !out.empty() && out.back() == '/')
        {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

TestServer::ClosedPort::ClosedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_port(-1)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
        }
        throw std::runtime_error("TestServer::ClosedPort: cannot bind a port of 127.0.0.1");
    }
    m_port = ntohs(addr.sin_port);
}

TestServer::ClosedPort::~ClosedPort()
{
    ::close(m_fd);
}

std::string TestServer::ClosedPort::url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + target;
}
