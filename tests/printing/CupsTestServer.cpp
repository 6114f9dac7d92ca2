/*
 * Runs a private CUPS setup for the printing tests inside a temporary folder: a message bus, one
 * or two ippeveprinter instances acting as IPP printers, and a cupsd scheduler on a free loopback
 * port and a Unix socket. They start in that order because the queue added last is built from what
 * the printer reports. The constructor points this process and its children at the private
 * scheduler through CUPS_SERVER and cupsSetServer, and it records a startup problem in failure_
 * instead of throwing. Queue changes go through lpadmin and related tools run by Admin, while
 * finished jobs are read straight from the IPP printer and matched to the PDFs it keeps in the ipp
 * folder. The destructor stops every process and restores the previous CUPS server.
 */
#include "printing/CupsTestServer.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rpt::test {

namespace {

using Clock = std::chrono::steady_clock;

// Looks only in these fixed folders, not PATH, and returns the first executable match.
std::optional<std::string> FindProgram(const std::string& name) {
    for (const char* dir :
         {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

// Binding to port 0 lets the kernel choose an unused loopback port, which is read back before the
// socket is closed; 0 means no port was obtained.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// True once something accepts connections on the loopback port; used to tell that a spawned server
// is listening.
bool Connects(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

bool ConnectsUnix(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero, which the zeroed address supplies after
    // the copy.
    if (path.size() >= sizeof address.sun_path) {
        close(fd);
        return false;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Polls every 20 ms until the limit, then checks once more so that a condition which turned true
// during the last sleep still counts.
template <typename Condition> bool WaitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// True only if the file opened and every byte was written.
bool WriteText(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size());
}

} // namespace

// Gives the first missing required program as the reason, or nothing when all are present;
// cupsreject and cupsdisable are not required here because their methods return false when absent.
std::optional<std::string> CupsTestServer::Unavailable() {
    for (const char* program : {"cupsd", "ippeveprinter", "lpadmin", "dbus-daemon"})
        if (!FindProgram(program))
            return std::string(program) + " is not installed";
    return std::nullopt;
}

// The folder is named apart from the application, whose name may hold
// blanks and accents that a message bus address cannot carry unescaped.
CupsTestServer::CupsTestServer(bool duplex) : dir_(QDir::tempPath() + "/rpt-cups-XXXXXX") {
    // The previous CUPS_SERVER is kept so the destructor can restore it.
    if (const char* server = std::getenv("CUPS_SERVER"))
        savedServer_ = server;
    root_ = dir_.path().toStdString();
    socket_ = root_ + "/cups.sock";
    // The scheduler's filters run as another user: they need to reach the
    // folder, and its temporary folder is everyone's.
    chmod(root_.c_str(), 0755);
    // These are the scheduler and printer folders named in the configuration files written below.
    for (const char* sub : {"spool", "cache", "state", "log", "ppd", "ipp"})
        QDir().mkpath(QString::fromStdString(root_ + "/" + sub));
    QDir().mkpath(QString::fromStdString(root_ + "/tmp"));
    // The temporary folder is made writable by everyone with the sticky bit, and the spool
    // writable by everyone, for the lp user named in cups-files.conf.
    chmod((root_ + "/tmp").c_str(), 01777);
    chmod((root_ + "/spool").c_str(), 0777);

    schedulerPort_ = FreePort();
    const std::string bus = root_ + "/dbus.sock";
    // A session bus on a private socket, kept in the foreground so its pid can be stopped;
    // ippeveprinter is later given it as its system bus.
    dbus_ =
        Spawn({*FindProgram("dbus-daemon"), "--session", "--address=unix:path=" + bus, "--nofork"},
              {}, root_ + "/log/dbus.log");
    if (!WaitFor([&] { return ConnectsUnix(bus); }, std::chrono::seconds(5))) {
        failure_ = "the private message bus did not start";
        return;
    }
    // The printer must be listening before the queue is added, because the queue's model is read
    // from it.
    printerPort_ = StartPrinter(kQueue, duplex, false, printer_);
    if (printerPort_ == 0) {
        failure_ = "ippeveprinter did not start";
        return;
    }

    // The scheduler listens on the chosen loopback port and on the Unix socket, with browsing and
    // the web interface off, and allows every request.
    WriteText(root_ + "/cupsd.conf",
              "Listen 127.0.0.1:" + std::to_string(schedulerPort_) + "\nListen " + socket_ +
                  "\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                  "  </Limit>\n</Policy>\n");
    // Every folder the scheduler writes to lies inside the temporary folder.
    WriteText(root_ + "/cups-files.conf",
              "ServerRoot " + root_ + "\nRequestRoot " + root_ + "/spool\nCacheDir " + root_ +
                  "/cache\nStateDir " + root_ + "/state\nTempDir " + root_ + "/tmp\nErrorLog " +
                  root_ + "/log/error_log\nAccessLog " + root_ + "/log/access_log\nPageLog " +
                  root_ + "/log/page_log\nSystemGroup root\nUser lp\n");
    // -f keeps cupsd in the foreground so that the spawned pid is the scheduler itself and Stop
    // can wait on it.
    scheduler_ = Spawn({*FindProgram("cupsd"), "-f", "-c", root_ + "/cupsd.conf", "-s",
                        root_ + "/cups-files.conf"},
                       {}, root_ + "/log/cupsd.log");
    if (!WaitFor([&] { return ConnectsUnix(socket_); }, std::chrono::seconds(10))) {
        failure_ = "the private scheduler did not start";
        return;
    }
    // Both are set: the variable for tools spawned later, and the call for libcups in this
    // process, which may already have chosen a server.
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(socket_.c_str());
    // The tests rely on kQueue being the default queue.
    if (!AddQueue(kQueue) || !SetDefault(kQueue))
        failure_ = "the queue could not be made";
}

// The scheduler stops first, then the printers it talks to, then the bus; Stop ignores processes
// that never started.
CupsTestServer::~CupsTestServer() {
    Stop(scheduler_);
    Stop(colorPrinter_);
    Stop(printer_);
    Stop(dbus_);
    if (savedServer_) {
        setenv("CUPS_SERVER", savedServer_->c_str(), 1);
        cupsSetServer(savedServer_->c_str());
    } else {
        unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
}

// Returns the port the printer listens on, or 0 if it accepts no connection within 10 seconds; pid
// is set either way so the destructor can still stop the process.
int CupsTestServer::StartPrinter(const std::string& name, bool duplex, bool color, pid_t& pid) {
    const int port = FreePort();
    std::vector<std::string> args = {*FindProgram("ippeveprinter")};
    if (duplex)
        args.push_back("-2");
    // Pages per minute in black and in colour: a colour speed makes a
    // colour printer (whose paper sources differ).
    if (color) {
        args.push_back("-s");
        args.push_back("10,10");
    }
    // -k and -d keep each received file in the ipp folder, where CompletedJobs looks for it; -r
    // off turns off service advertising, -f accepts only PDF, and /bin/true is run as the print
    // command.
    for (const std::string& arg :
         {std::string("-k"), std::string("-r"), std::string("off"), std::string("-n"),
          std::string("localhost"), std::string("-d"), root_ + "/ipp", std::string("-p"),
          std::to_string(port), std::string("-f"), std::string("application/pdf"),
          std::string("-c"), std::string("/bin/true"), name})
        args.push_back(arg);
    // Each printer logs to its own file, named by its port.
    pid = Spawn(args, {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + root_ + "/dbus.sock"},
                root_ + "/log/ippeveprinter-" + std::to_string(port) + ".log");
    return WaitFor([&] { return Connects(port); }, std::chrono::seconds(10)) ? port : 0;
}

// ippeveprinter serves its print service at /ipp/print on the port it was started with.
std::string CupsTestServer::PrinterUri() const {
    return "ipp://localhost:" + std::to_string(printerPort_) + "/ipp/print";
}

// Runs argv[0], which must be a full path because posix_spawn does not search PATH. The child gets
// the current environment with env appended, stdout and stderr both going to log, and stdin from
// /dev/null; returns 0 if spawning failed.
pid_t CupsTestServer::Spawn(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const std::string& log) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // These strings back the char pointers handed to posix_spawn, so they must outlive the call.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const std::string& e : env)
        environment.push_back(e);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Sends SIGTERM and reaps the process within 5 seconds if it can, otherwise kills it and waits;
// pid is zeroed so a second call does nothing.
void CupsTestServer::Stop(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    const bool ended =
        WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(5));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = 0;
}

// Runs an admin tool against the private scheduler and waits for it; true only on a normal exit
// with status 0.
bool CupsTestServer::Admin(const std::vector<std::string>& args) {
    std::vector<std::string> argv = args;
    const pid_t pid = Spawn(argv, {"CUPS_SERVER=" + socket_}, root_ + "/log/admin.log");
    if (pid <= 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CupsTestServer::AddQueue(const std::string& name) {
    return AddQueueOn(name, PrinterUri());
}

// A raw queue has no driver, so unlike AddQueueOn it does not wait for capabilities; -E enables it
// and lets it accept jobs.
bool CupsTestServer::AddRawQueue(const std::string& name, const std::string& uri) {
    return Admin({*FindProgram("lpadmin"), "-p", name, "-E", "-v", uri, "-m", "raw"});
}

// The colour printer is started once and shared by every colour queue added after it.
bool CupsTestServer::AddColorQueue(const std::string& name) {
    if (colorPrinter_ == 0) {
        const int port = StartPrinter("Color", false, true, colorPrinter_);
        if (port == 0)
            return false;
        colorPort_ = port;
        colorUri_ = "ipp://localhost:" + std::to_string(port) + "/ipp/print";
    }
    return AddQueueOn(name, colorUri_);
}

// The everywhere model builds the queue from what the IPP printer reports.
bool CupsTestServer::AddQueueOn(const std::string& name, const std::string& uri) {
    if (!Admin({*FindProgram("lpadmin"), "-p", name, "-E", "-v", uri, "-m", "everywhere"}))
        return false;
    // The scheduler answers for a new queue's capabilities a moment later.
    return WaitFor(
        [&] {
            // Each poll fetches and frees the destination and its info; the queue counts as ready
            // once sides has supported values.
            cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
            if (!dest)
                return false;
            cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
            const bool ready =
                info && cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "sides");
            if (info)
                cupsFreeDestInfo(info);
            cupsFreeDests(1, dest);
            return ready;
        },
        std::chrono::seconds(10));
}

bool CupsTestServer::RemoveQueue(const std::string& name) {
    return Admin({*FindProgram("lpadmin"), "-x", name});
}

bool CupsTestServer::RejectJobs(const std::string& name) {
    const auto reject = FindProgram("cupsreject");
    // Returns false when the tool is not installed.
    return reject && Admin({*reject, name});
}

bool CupsTestServer::StopQueue(const std::string& name) {
    const auto disable = FindProgram("cupsdisable");
    return disable && Admin({*disable, name});
}

bool CupsTestServer::SetDefault(const std::string& name) {
    return Admin({*FindProgram("lpadmin"), "-d", name});
}

bool CupsTestServer::SetQueueDefault(const std::string& name, const std::string& option) {
    return Admin({*FindProgram("lpadmin"), "-p", name, "-o", option});
}

// Asks the chosen ippeveprinter directly, not the scheduler, for its completed jobs; the list is
// empty if that printer never started, the connection fails or no response comes back.
std::vector<ReceivedJob> CupsTestServer::CompletedJobs(bool colorPrinter) {
    std::vector<ReceivedJob> jobs;
    const int port = colorPrinter ? colorPort_ : printerPort_;
    if (port == 0)
        return jobs;
    const std::string uri = "ipp://localhost:" + std::to_string(port) + "/ipp/print";
    http_t* http = httpConnect2("localhost", port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                5000, nullptr);
    if (!http)
        return jobs;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
    static const char* const wanted[] = {
        "job-id", "job-name", "copies", "sides", "multiple-document-handling", "media-col"};
    // The count 6 must match the number of entries in wanted.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 6, nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(http, request, "/ipp/print");
    // Each job's attributes form one group; groups are split by separators.
    bool inJob = false;
    for (ipp_attribute_t* attr = response ? ippFirstAttribute(response) : nullptr; attr;
         attr = ippNextAttribute(response)) {
        // An attribute outside the job group, or a nameless separator, closes the current job so
        // that the next job attribute opens a new entry.
        if (ippGetGroupTag(attr) != IPP_TAG_JOB || !ippGetName(attr)) {
            inJob = false;
            continue;
        }
        if (!inJob)
            jobs.emplace_back();
        inJob = true;
        const std::string name = ippGetName(attr);
        ReceivedJob& job = jobs.back();
        if (name == "job-id")
            job.Id = ippGetInteger(attr, 0);
        else if (name == "job-name")
            job.Name = ippGetString(attr, 0, nullptr);
        else if (name == "copies")
            job.Copies = ippGetInteger(attr, 0);
        else if (name == "sides")
            job.Sides = ippGetString(attr, 0, nullptr);
        else if (name == "multiple-document-handling")
            job.Collation = ippGetString(attr, 0, nullptr);
        else if (name == "media-col") {
            // Width and length come from media-col's nested media-size collection, in hundredths
            // of a millimetre.
            ipp_t* media = ippGetCollection(attr, 0);
            ipp_attribute_t* size = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
            ipp_t* dimensions = size ? ippGetCollection(size, 0) : nullptr;
            if (dimensions) {
                if (ipp_attribute_t* x =
                        ippFindAttribute(dimensions, "x-dimension", IPP_TAG_INTEGER))
                    job.MediaWidth = ippGetInteger(x, 0);
                if (ipp_attribute_t* y =
                        ippFindAttribute(dimensions, "y-dimension", IPP_TAG_INTEGER))
                    job.MediaLength = ippGetInteger(y, 0);
            }
        }
    }
    ippDelete(response);
    httpClose(http);
    // A job's document is the first kept file named "<id>-*.pdf"; a job without one keeps an empty
    // Document.
    const QDir spool(QString::fromStdString(root_ + "/ipp"));
    for (ReceivedJob& job : jobs) {
        const QStringList kept = spool.entryList({QString::number(job.Id) + "-*.pdf"}, QDir::Files);
        if (!kept.isEmpty())
            job.Document = spool.filePath(kept.front()).toStdString();
    }
    // Sorting by id puts the latest job last, which tests reading back() depend on.
    std::sort(jobs.begin(), jobs.end(),
              [](const ReceivedJob& a, const ReceivedJob& b) { return a.Id < b.Id; });
    return jobs;
}

// Asks the scheduler, not the printer, for one attribute of a job, falling back to a lookup inside
// media-col; the result is empty when the job or attribute is missing or the value is not text.
std::string CupsTestServer::SchedulerJobValue(int jobId, const std::string& name) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value;
    ipp_attribute_t* attr =
        response ? ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO) : nullptr;
    if (!attr && response)
        if (ipp_attribute_t* media =
                ippFindAttribute(response, "media-col", IPP_TAG_BEGIN_COLLECTION))
            attr = ippFindAttribute(ippGetCollection(media, 0), name.c_str(), IPP_TAG_ZERO);
    if (const char* text = attr ? ippGetString(attr, 0, nullptr) : nullptr)
        value = text;
    ippDelete(response);
    return value;
}

// Polls completed jobs until at least count have arrived or 10 seconds pass, and returns what it
// last saw, so callers must check the size.
std::vector<ReceivedJob> CupsTestServer::WaitForJobs(size_t count, bool colorPrinter) {
    std::vector<ReceivedJob> jobs;
    WaitFor(
        [&] {
            jobs = CompletedJobs(colorPrinter);
            return jobs.size() >= count;
        },
        std::chrono::seconds(10));
    return jobs;
}

} // namespace rpt::test
