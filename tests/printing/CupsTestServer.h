#pragma once
// A private CUPS scheduler with an IPP Everywhere queue on a private
// ippeveprinter, all under a temporary folder, for the printing tests. The
// servers are started when made and stopped by their process ids when
// destroyed; the process's libcups talks to the private scheduler meanwhile
// (CUPS_SERVER). Nothing outside the folder is touched.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rpt::test {

// A job as the printer itself received it.
struct ReceivedJob {
    int Id = 0;
    std::string Name;
    int Copies = 1;
    std::string Sides;
    std::string Collation; // multiple-document-handling
    int MediaWidth = 0;    // hundredths of a millimetre, from media-col
    int MediaLength = 0;
    std::string Document; // the kept document's path, empty when none
};

class CupsTestServer {
public:
    static constexpr const char* kQueue = "TestQueue";

    // Why the servers cannot run here (missing programs), or nothing.
    static std::optional<std::string> Unavailable();

    // `duplex` makes the printer accept two-sided jobs.
    explicit CupsTestServer(bool duplex = true);
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // False (with the reason in Failure) when a server did not come up.
    bool Ready() const { return failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const std::string& Socket() const { return socket_; }
    std::string PrinterUri() const;

    // Another queue on the same printer.
    bool AddQueue(const std::string& name);
    // A queue without a driver, on a device that takes no connection.
    bool AddRawQueue(const std::string& name, const std::string& uri = "socket://127.0.0.1:9/");
    // The queue's printer prints black only; this queue is on a second
    // printer that prints in colour too.
    bool AddColorQueue(const std::string& name);
    bool RemoveQueue(const std::string& name);
    bool RejectJobs(const std::string& name);
    // Stops the queue: jobs wait in it until it is started again.
    bool StopQueue(const std::string& name);
    bool SetDefault(const std::string& name);
    // A job option's default on the queue ("outputorder-default=normal").
    bool SetQueueDefault(const std::string& name, const std::string& option);

    // A keyword or name the scheduler keeps for its job (its own numbering,
    // from 1), also inside media-col; empty when it has none.
    std::string SchedulerJobValue(int jobId, const std::string& name);

    // Waits until the printer (or the colour printer of AddColorQueue) has
    // completed `count` jobs (or ten seconds have passed) and answers the
    // jobs it completed, oldest first.
    std::vector<ReceivedJob> WaitForJobs(size_t count, bool colorPrinter = false);

private:
    // Starts an ippeveprinter on a free port; 0 when it did not come up.
    int StartPrinter(const std::string& name, bool duplex, bool color, pid_t& pid);
    bool AddQueueOn(const std::string& name, const std::string& uri);
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& log);
    bool Admin(const std::vector<std::string>& args);
    std::vector<ReceivedJob> CompletedJobs(bool colorPrinter);
    void Stop(pid_t& pid);

    QTemporaryDir dir_;
    std::string root_;
    std::string socket_;
    int printerPort_ = 0;
    int schedulerPort_ = 0;
    pid_t dbus_ = 0;
    pid_t printer_ = 0;
    pid_t colorPrinter_ = 0;
    int colorPort_ = 0;
    std::string colorUri_;
    pid_t scheduler_ = 0;
    std::string failure_;
    std::optional<std::string> savedServer_;
};

// Starts the private scheduler and printer for a test's SetUp into
// `server`; where the programs are missing here the test is skipped, and a
// server that does not come up fails it. A SetUp that goes on afterwards
// returns first when IsSkipped() or HasFatalFailure().
inline void StartCupsServer(std::unique_ptr<CupsTestServer>& server, bool duplex = true) {
    if (auto reason = CupsTestServer::Unavailable())
        GTEST_SKIP() << *reason;
    server = std::make_unique<CupsTestServer>(duplex);
    ASSERT_TRUE(server->Ready()) << server->Failure();
}

} // namespace rpt::test
