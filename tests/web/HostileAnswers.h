#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "support/LocalHttpServer.h"

// How an update server may answer the version request to harm or hold the program, each as a handler of the version
// file's path. None of them may yield a version, crash the program or keep the check from ending in its time limit.
struct HostileAnswer {
    const char* name;
    LocalHttpServer::Handler handler;
};

// newerVersionFile: a local file holding a newer version, which a redirect to file:// points at.
inline std::vector<HostileAnswer> HostileAnswers(const QString& newerVersionFile)
{
    using Request = LocalHttpServer::Request;
    using Connection = LocalHttpServer::Connection;
    const auto answer = [](std::string body) {
        return [body = std::move(body)](const Request&, Connection& connection) { connection.Respond(200, body); };
    };
    std::string nested = "<v>";
    for (int i = 0; i < 5'000'000; ++i) {
        nested += "<a>";
    }
    std::string padded = "<i><v>999.0.0.0</v></i>";
    padded.resize(16 * 1024 * 1024, ' ');
    const std::string fileAddress = "file://" + newerVersionFile.toStdString();
    return {
        // 15 MB that a recursive parser follows to the end of its stack.
        { "five million levels", answer(nested) },
        { "nesting behind a node ending at its first '>'", answer("<? >" + nested.substr(3, 3 * 21'000) + "?>") },
        // A newer version, followed by 16 MiB of blanks.
        { "16 MiB", answer(padded) },
        { "a byte every two seconds",
            [](const Request&, Connection& connection) {
                if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n<")) {
                    return;
                }
                while (connection.Send("a")) {
                    std::this_thread::sleep_for(std::chrono::seconds(2));
                }
            } },
        { "redirects without end",
            [](const Request& request, Connection& connection) {
                connection.Respond(302, "", "Location: " + request.path + "\r\n");
            } },
        { "a redirect to a local file",
            [fileAddress](const Request&, Connection& connection) {
                connection.Respond(302, "", "Location: " + fileAddress + "\r\n");
            } },
    };
}

// The newer version the file of HostileAnswers holds.
inline const char* const kHostileNewerVersion = "<i><v>999.0.0.0</v></i>";
