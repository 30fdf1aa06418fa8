#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A Unix-domain stream socket at a path that answers one line with one line and closes the connection: the
// program's way of being asked something by another copy of itself. Served from the event loop of the thread that
// made it, without blocking it: every connection is read as its data comes, and one that sends no full line in time,
// or too long a line, is dropped without an answer. Built on plain sockets and QSocketNotifier, so that no Qt Network
// is loaded for it.
class UnixSocketServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnixSocketServer)

public:
    // Takes the request line without its newline and gives the answer line, newline included.
    using Answer = std::function<QByteArray(const QByteArray& request)>;

    static constexpr int kLongestRequest = 256;
    static constexpr int kRequestTimeoutMs = 5000;

    explicit UnixSocketServer(Answer answer, QObject* parent = nullptr);
    // Closes, as Close does.
    ~UnixSocketServer() override;

    // Listens at path, open to this user only. Whatever is at the path is removed first: the caller makes sure that
    // nobody listens there any more (a socket file a crashed copy left behind stays until then). False, with a
    // warning in the log, when the path is too long for a socket or the system refuses.
    bool Listen(const QString& path);
    // Stops listening, drops the open connections and removes the socket file.
    void Close();
    bool IsListening() const { return m_descriptor >= 0; }

private:
    class Connection;

    void Accept();

    Answer m_answer;
    QString m_path;
    // The device and inode of the socket file this server made.
    std::pair<quint64, quint64> m_fileId;
    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Connects to the socket at path, sends request and waits for the answer line. Gives the line with its newline, or
// an empty array when nobody listens there, the answer does not come within timeoutMs, or the connection ends before
// a full line. Blocks the calling thread meanwhile; meant for a start-up that has no event loop yet.
QByteArray AskUnixSocket(const QString& path, const QByteArray& request, int timeoutMs);
