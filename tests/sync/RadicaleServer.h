#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A Radicale CalDAV server of its own for a test: on 127.0.0.1 at a free port, its storage and configuration in a
// temporary folder, one user with a plain htpasswd password. Stopped and removed with the object.
class RadicaleServer {
public:
    static constexpr const char* kUser = "user";
    static constexpr const char* kPassword = "secret";

    RadicaleServer();
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Whether it answers; why not, otherwise.
    bool Started() const { return m_error.isEmpty(); }
    const QString& Error() const { return m_error; }
    QUrl Root() const;
    void Stop();

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
