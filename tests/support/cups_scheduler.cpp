// CupsScheduler: cupsd in the foreground on a folder of the test's own.
#include "support/cups_scheduler.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "support/binary_run.h"
#include "support/tmux_session.h"

namespace tav::test {
namespace {

constexpr std::chrono::seconds kStartLimit{15};
constexpr std::chrono::seconds kCommandLimit{30};

// The full path of a program on PATH or in the system folders, or empty.
std::string ProgramPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::stringstream folders(std::string(path != nullptr ? path : "") + ":/usr/sbin:/sbin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string candidate = folder + "/" + name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Every variable through which a client finds a scheduler, a default
// destination or the user's settings.
constexpr const char* kClientVariables[] = {"CUPS_SERVER", "CUPS_SERVERROOT", "HOME", "LPDEST", "PRINTER"};

std::optional<std::string> Variable(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void PutBack(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

// A port of 127.0.0.1 that nothing listens on just now.
int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// Files, directories and logs all inside the folder; the scheduler runs
// its filters and backends as lp, as an installed one does.
std::string FilesConf(const std::string& folder) {
  return "ServerRoot " + folder + "/root\n" + "RequestRoot " + folder + "/spool\n" + "CacheDir " + folder +
         "/cache\n" + "StateDir " + folder + "/state\n" + "Printcap " + folder + "/printcap\n" +
         "AccessLog " + folder + "/log/access_log\n" + "ErrorLog " + folder + "/log/error_log\n" +
         "PageLog " + folder + "/log/page_log\n" + "User lp\nGroup lp\nSystemGroup root\n";
}

// An operation policy: the operations given are left to the user nobody,
// so that the tests' user is refused them (the local host is never refused
// by address); all others are allowed without a password.
std::string Policy(const std::string& name, const std::string& refused) {
  std::string policy = "<Policy " + name + ">\n  JobPrivateAccess all\n  JobPrivateValues none\n" +
                       "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n";
  if (!refused.empty())
    policy += "  <Limit " + refused + ">\n    AuthType Default\n    Require user nobody\n  </Limit>\n";
  return policy + "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
}

// Only the folder's socket and the loopback port are listened on; nothing
// is shared or browsed.
std::string SchedulerConf(const std::string& socket, int port) {
  return "Listen " + socket + "\n" + "Listen 127.0.0.1:" + std::to_string(port) + "\n" +
         "LogLevel info\n"
         "Browsing No\n"
         "BrowseLocalProtocols none\n"
         "DefaultShared No\n"
         "WebInterface No\n"
         "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n" +
         Policy("default", "") + Policy(CupsScheduler::kPasswordPolicy, "Create-Job Print-Job");
}

bool Answers(const std::string& socket) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

bool Exited(int pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// A connection of the tests' own to the scheduler, closed with it.
class Connection {
 public:
  explicit Connection(const std::string& socket)
      : http_(httpConnect2(socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr)) {}
  ~Connection() { httpClose(http_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* get() const { return http_; }

 private:
  http_t* http_;
};

}  // namespace

std::string CupsScheduler::Missing() {
  for (const char* program : {"cupsd", "lpadmin"}) {
    if (ProgramPath(program).empty()) return std::string(program) + " is not installed";
  }
  if (access("/usr/lib/cups/backend/socket", X_OK) != 0) return "the socket backend is not installed";
  // The scheduler runs its filters and backends as the user lp, which only
  // a scheduler started by root can do.
  if (geteuid() != 0) return "the tests do not run as root";
  return "";
}

CupsScheduler::CupsScheduler() {
  for (const char* name : kClientVariables) saved_.emplace_back(name, Variable(name));
  failure_ = Start();
  if (!failure_.empty()) failure_ += "\n" + Log();
}

CupsScheduler::~CupsScheduler() {
  Stop();
  for (const auto& [name, value] : saved_) PutBack(name, value);
  cupsSetServer(nullptr);
}

// The folder must be open to lp, which reads the spooled documents, and
// writable by root alone, or the scheduler refuses its files.
std::string CupsScheduler::Start() {
  if (!folder_.ok()) return "no temporary folder";
  const std::string& folder = folder_.path();
  chmod(folder.c_str(), 0755);
  for (const char* sub : {"root", "spool", "cache", "state", "log", "home"})
    mkdir((folder + "/" + sub).c_str(), 0755);
  socket_ = folder + "/cups.sock";
  network_port_ = FreeLoopbackPort();
  folder_.Write("root/cups-files.conf", FilesConf(folder));
  folder_.Write("root/cupsd.conf", SchedulerConf(socket_, network_port_));
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  setenv("CUPS_SERVERROOT", (folder + "/root").c_str(), 1);
  setenv("HOME", (folder + "/home").c_str(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again

  std::string cupsd = ProgramPath("cupsd");
  std::string output = folder + "/log/cupsd_output";
  std::string conf = folder + "/root/cupsd.conf";
  std::string files = folder + "/root/cups-files.conf";
  int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = fork();
  if (pid_ == 0) {
    if (dup2(log, STDOUT_FILENO) >= 0 && dup2(log, STDERR_FILENO) >= 0) {
      execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    }
    _exit(127);
  }
  close(log);
  if (pid_ < 0) return "cannot start cupsd";
  bool exited = false;
  if (WaitUntil([&] { return (exited = Exited(pid_)) || Answers(socket_); }, kStartLimit) && !exited)
    return "";
  if (exited) pid_ = -1;
  return exited ? "cupsd ended at its start" : "cupsd does not answer";
}

void CupsScheduler::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  kill(pid_, SIGCONT);  // a paused scheduler takes its SIGTERM only once it goes on
  if (!WaitUntil([&] { return Exited(pid_); }, kStartLimit)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

void CupsScheduler::Pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void CupsScheduler::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

std::string CupsScheduler::Log() const {
  return folder_.Read("log/cupsd_output") + folder_.Read("log/error_log");
}

std::string CupsScheduler::Run(const std::string& command, const std::vector<std::string>& arguments) {
  ProgramRun run = RunProgram(ProgramPath(command), arguments, folder_.path(), "", kCommandLimit);
  if (run.exit_status == 0) return "";
  return command + " failed (" + std::to_string(run.exit_status) + "): " + run.errors + run.output;
}

std::string CupsScheduler::AddQueue(const std::string& name, int port, const std::string& model,
                                    const std::vector<std::string>& lpadmin_options) {
  std::vector<std::string> arguments = {"-p", name, "-E", "-v", "socket://127.0.0.1:" + std::to_string(port)};
  if (!model.empty()) arguments.insert(arguments.end(), {"-m", model});
  for (const std::string& option : lpadmin_options) arguments.insert(arguments.end(), {"-o", option});
  return Run("lpadmin", arguments);
}

std::string CupsScheduler::SetStateReasons(const std::string& queue, const std::string& reason) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, reason.c_str());
  Connection connection(socket_);
  ippDelete(cupsDoRequest(connection.get(), request, "/admin/"));
  return cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? "" : cupsLastErrorString();
}

std::vector<QueueJob> CupsScheduler::Jobs(const std::string& queue) {
  Connection connection(socket_);
  cups_job_t* jobs = nullptr;
  int count = cupsGetJobs2(connection.get(), &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<QueueJob> found;
  for (int i = 0; i < count; ++i) {
    found.push_back({jobs[i].id, jobs[i].state, jobs[i].title, jobs[i].format != nullptr ? jobs[i].format : ""});
  }
  cupsFreeJobs(count, jobs);
  std::sort(found.begin(), found.end(), [](const QueueJob& a, const QueueJob& b) { return a.id < b.id; });
  return found;
}

bool CupsScheduler::WaitForLastJobState(const std::string& queue, int state,
                                        std::chrono::milliseconds limit) {
  return WaitUntil(
      [&] {
        std::vector<QueueJob> jobs = Jobs(queue);
        return !jobs.empty() && jobs.back().state == state;
      },
      limit);
}

bool CupsScheduler::WaitUntilNoJobIsLeft(const std::string& queue, std::chrono::milliseconds limit) {
  return WaitUntil(
      [&] {
        std::vector<QueueJob> jobs = Jobs(queue);
        return std::all_of(jobs.begin(), jobs.end(), [](const QueueJob& job) { return job.state >= IPP_JSTATE_CANCELED; });
      },
      limit);
}

}  // namespace tav::test
