#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "web/HttpRequestManager.h"
#include "web/VersionInfo.h"

class ProcessLauncher;
class ProgramFolder;

// How long the update check waits for the whole answer.
inline constexpr int kVersionTimeLimitMs = 30000;

// The request for the update information of a server given as its root address ("https://host[:port]"; an address
// without a scheme is asked over https, one given as http:// over http): a plain GET with a Referer of the server's
// root and "Accept: */*", ended after timeLimitMs, its answer refused beyond kMaxVersionAnswerBytes.
HttpRequestHeader VersionInfoRequest(const QString& server, int timeLimitMs = kVersionTimeLimitMs);

// The updater program in the program folder.
QString UpdaterProgram(const ProgramFolder& folder);
// Starts the updater without arguments; a failure is only written to the log.
bool StartUpdater(ProcessLauncher& processes, const ProgramFolder& folder);

// Asks an update server for its newest version and hands the answer on: the version, or none when the server could
// not be reached, did not answer in time, or gave no usable document.
class VersionQuery final : public HttpRequestManager {
public:
    using Answer = std::function<void(const std::optional<std::string>& remoteVersion)>;

    VersionQuery(QString server, Answer onAnswer, int timeLimitMs = kVersionTimeLimitMs);

    void Start();
    int LastRequestId() const { return m_requestId; }
    // The bytes of the last answer, kept until the next query.
    const std::string& AnswerBytes() const { return m_answer; }

protected:
    void OnRequestFinished(HttpRequest& request) override;
    void OnRequestTimeout(HttpRequest& request) override;

private:
    QString m_server;
    Answer m_onAnswer;
    int m_timeLimitMs;
    int m_requestId = 0;
    std::string m_answer;
};

// The check made once at a start on a Monday: starts the updater when the server offers a newer version than this
// program's. Nothing is shown when the server cannot be reached, does not answer in time or answers nonsense.
class UpdateCheck final {
public:
    UpdateCheck(
        ProcessLauncher& processes, const ProgramFolder& folder, QString server, int timeLimitMs = kVersionTimeLimitMs);

    void Start() { m_query.Start(); }
    const VersionQuery& Query() const { return m_query; }

private:
    VersionQuery m_query;
};
