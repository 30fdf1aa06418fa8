#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "web/HttpRequestManager.h"

class ProcessLauncher;
class ProgramFolder;

// Whether the remote version is newer than the local one. Both are dotted numbers compared part by part from the
// left, as numbers of any length: a part is the decimal number at its start (leading blanks and a sign allowed), 0
// when there is none; a missing part counts as 0; equal versions are not newer.
bool IsNewerVersion(std::string_view local, std::string_view remote);

// The version of this program as major.minor.build.revision.
std::string LocalVersion();

// The newest version named by the update information: the text of the root element's first child element. None
// when the answer is no well-formed document or that element has no text.
std::optional<std::string> RemoteVersionFromAnswer(const std::string& answer);

// The request for the update information of a server given as its root address ("http://host[:port]"): a plain GET
// with a Referer of the server's root and "Accept: */*".
HttpRequestHeader VersionInfoRequest(const QString& server);

// The updater program in the program folder.
QString UpdaterProgram(const ProgramFolder& folder);
// Starts the updater without arguments; a failure is only written to the log.
bool StartUpdater(ProcessLauncher& processes, const ProgramFolder& folder);

// Asks an update server for its newest version and hands the answer on: the version, or none when the server could
// not be reached or gave no usable document.
class VersionQuery final : public HttpRequestManager {
public:
    using Answer = std::function<void(const std::optional<std::string>& remoteVersion)>;

    VersionQuery(QString server, Answer onAnswer);

    void Start();
    int LastRequestId() const { return m_requestId; }
    // The bytes of the last answer, kept until the next query.
    const std::string& AnswerBytes() const { return m_answer; }

protected:
    void OnRequestFinished(HttpRequest& request) override;

private:
    QString m_server;
    Answer m_onAnswer;
    int m_requestId = 0;
    std::string m_answer;
};

// The check made once at a start on a Monday: starts the updater when the server offers a newer version than this
// program's. Nothing is shown when the server cannot be reached or answers nonsense.
class UpdateCheck final {
public:
    UpdateCheck(ProcessLauncher& processes, const ProgramFolder& folder, QString server);

    void Start() { m_query.Start(); }
    const VersionQuery& Query() const { return m_query; }

private:
    VersionQuery m_query;
};
