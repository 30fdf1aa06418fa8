/*
 * Builds the GET request for the update server's version file and runs it through VersionQuery,
 * which is an HttpRequestManager. Start queues the request; the manager later calls either
 * OnRequestFinished or OnRequestTimeout, and each hands one optional version to the Answer
 * callback. m_answer keeps the bytes read until the next query. UpdateCheck's callback starts the
 * updater when that version is newer than LocalVersion.
 */
#include "web/UpdateCheck.h"

#include <mutex>

#include <QDebug>
#include <QUrl>

#include "platform/ProcessLauncher.h"
#include "platform/ProgramFolder.h"

using namespace Qt::StringLiterals;

HttpRequestHeader VersionInfoRequest(const QString& server, int timeLimitMs)
{
    // An address without a scheme is asked over https.
    const QUrl root(server.contains(u"://"_s) ? server : u"https://"_s + server);
    QUrl referer;
    referer.setScheme(root.scheme());
    referer.setHost(root.host());
    referer.setPort(root.port());
    referer.setPath(u"/"_s);

    HttpRequestHeader header;
    // Extra headers are one block of text, so each line carries its own CRLF.
    header.extraHeaders += u"Referer: "_s + referer.toString() + u"\r\n"_s;
    header.extraHeaders += u"Accept: */*\r\n"_s;
    QUrl address = root;
    address.setPath(u"/appVersion/velmora/versionInfo.xml"_s);
    header.url = address.toString();
    header.rangeStart = 0;
    header.timeoutMs = timeLimitMs;
    header.maxResponseBytes = kMaxVersionAnswerBytes;
    return header;
}

QString UpdaterProgram(const ProgramFolder& folder)
{
    return folder.ExecutableFile(u"velmora-updater");
}

bool StartUpdater(ProcessLauncher& processes, const ProgramFolder& folder)
{
    const QString program = UpdaterProgram(folder);
    if (!processes.StartDetached(program, {})) {
        qWarning().noquote() << u"CreateProcess failed (%1)."_s.arg(program);
        return false;
    }
    return true;
}

VersionQuery::VersionQuery(QString server, Answer onAnswer, int timeLimitMs)
    : m_server(std::move(server))
    , m_onAnswer(std::move(onAnswer))
    , m_timeLimitMs(timeLimitMs)
{
}

void VersionQuery::Start()
{
    m_requestId = AddRequest(VersionInfoRequest(m_server, m_timeLimitMs));
    m_answer.clear();
}

void VersionQuery::OnRequestFinished(HttpRequest& request)
{
    {
        // The worker thread writes into this buffer, so it is locked while its bytes are taken.
        // The clear leaves the moved-from string empty for any later write.
        std::scoped_lock lock(request.ReceiveBuffer());
        m_answer = std::move(request.ReceiveBuffer().bytes);
        request.ReceiveBuffer().bytes.clear();
    }
    // An answer that was not read to its end (cut off at kMaxVersionAnswerBytes, or broken off) is not parsed. The
    // status is not looked at: an error page yields no version, or some text that is no newer version.
    if (!request.ReadSucceeded()) {
        // A failed or cut-off read gives no version, even when some bytes arrived.
        m_onAnswer(std::nullopt);
        return;
    }
    m_onAnswer(RemoteVersionFromAnswer(m_answer));
}

void VersionQuery::OnRequestTimeout(HttpRequest&)
{
    // No partial answer survives a timeout.
    m_answer.clear();
    m_onAnswer(std::nullopt);
}

UpdateCheck::UpdateCheck(ProcessLauncher& processes, const ProgramFolder& folder, QString server, int timeLimitMs)
    : m_query(
        std::move(server),
        [&processes, &folder](const std::optional<std::string>& remote) {
            // The references are held by the callback, so the launcher and folder must outlive
            // this UpdateCheck. No answer, or a version that is not newer, starts nothing.
            if (remote && IsNewerVersion(LocalVersion(), *remote)) {
                StartUpdater(processes, folder);
            }
        },
        timeLimitMs)
{
}
