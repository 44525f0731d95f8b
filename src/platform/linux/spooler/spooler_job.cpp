// Printer ports on the print spooler, through the libcups table, every call
// that waits on the scheduler run on a spooler worker.
#include "platform/linux/spooler/spooler_job.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "text/code_page_437.h"
#include "text/control_codes.h"
#include "platform/dos_names.h"
#include "platform/linux/spooler/cups_library.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::chrono::milliseconds kJobCheckEvery{500};

// The paper a sheet is printed on: Letter or A4, whichever the queue has,
// in points (72 to the inch), inside half-inch margins.
struct Paper {
  int width;
  int height;
};
constexpr Paper kLetterPaper = {612, 792};
constexpr Paper kA4Paper = {595, 842};
constexpr int kPointsPerInch = 72;
constexpr int kSheetMargin = kPointsPerInch / 2;
constexpr int kNarrowestTextWidth = std::min(kLetterPaper.width, kA4Paper.width) - 2 * kSheetMargin;
constexpr int kShortestTextHeight = std::min(kLetterPaper.height, kA4Paper.height) - 2 * kSheetMargin;

// The fewest to the inch that put count in a length of so many points.
int PerInchToFit(int count, int points) { return std::max(1, (count * kPointsPerInch + points - 1) / points); }

// Page setup of the spooler's text filter: the type and margins that put
// the sheet on either paper. The characters per inch are the fewest that
// still put its widest line on the narrower paper; lines are set one and a
// half times as far apart as characters, the proportions of the type,
// unless the sheet's lines need them closer. A listing's sheet so keeps
// room on the shorter paper for lines that a printer port breaks beyond
// its page's own.
std::array<std::pair<const char*, std::string>, 7> TextOptions(const PrintSheet& sheet) {
  const int characters_per_inch = PerInchToFit(sheet.columns, kNarrowestTextWidth);
  const int lines_per_inch = std::max(characters_per_inch * 2 / 3, PerInchToFit(sheet.lines, kShortestTextHeight));
  const std::string margin = std::to_string(kSheetMargin);
  return {{
      {"cpi", std::to_string(characters_per_inch)},
      {"lpi", std::to_string(lines_per_inch)},
      {"page-left", margin},
      {"page-right", margin},
      {"page-top", margin},
      {"page-bottom", margin},
      {"wrap", "true"},  // a line wider than the page (tabs expanded) goes on, not cut
  }};
}

// The answer to every password prompt: none, so that a queue that wants one
// refuses the job instead of the program asking on the terminal.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// libcups' own time limit on its waits, longer than the program's, so that a
// call the program waits for never ends through it first.
std::chrono::duration<double> LibraryPatience(const SpoolerPatience& patience) {
  return 2 * std::max({patience.connect, patience.request, patience.write});
}

http_t* ConnectToScheduler(const CupsLibrary& cups, const SpoolerPatience& patience) {
  cups.cupsSetPasswordCB2(NoPassword, nullptr);  // the setting is the calling thread's
  http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                   static_cast<int>(patience.connect.count()), nullptr);
  if (http != nullptr) cups.httpSetTimeout(http, LibraryPatience(patience).count(), nullptr, nullptr);
  return http;
}

struct HttpClose {
  void operator()(http_t* http) const { LoadCupsLibrary()->httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

void AppendAsUtf8(std::string& text, unsigned char byte) {
  if (byte < 0x80) {
    text.push_back(static_cast<char>(byte));
  } else {
    text += Cp437Glyph(byte);
  }
}

// The title in UTF-8, as a job name must be (the spooler names a job with
// any other bytes "Untitled").
std::string JobName(const std::string& title) {
  std::string name;
  for (char byte : title) AppendAsUtf8(name, static_cast<unsigned char>(byte));
  return name;
}

const cups_dest_t* PortDestination(const CupsLibrary& cups, int port, int count, cups_dest_t* dests) {
  std::string port_name = "LPT" + std::to_string(port);
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance == nullptr && UpperCaseAscii(dests[i].name) == port_name) return &dests[i];
  }
  if (port == 1) return cups.cupsGetDest(nullptr, nullptr, count, dests);
  return nullptr;
}

SpoolerDestination CopyDestination(const cups_dest_t& dest) {
  SpoolerDestination copy{dest.name, {}};
  for (int i = 0; i < dest.num_options; ++i) {
    copy.options.emplace_back(dest.options[i].name, dest.options[i].value);
  }
  return copy;
}

std::optional<SpoolerDestination> LookUpDestination(const CupsLibrary& cups, int port,
                                                    const SpoolerPatience& patience) {
  Connection http(ConnectToScheduler(cups, patience));
  if (!http) return std::nullopt;
  cups_dest_t* dests = nullptr;
  int count = cups.cupsGetDests2(http.get(), &dests);
  std::optional<SpoolerDestination> found;
  if (const cups_dest_t* dest = PortDestination(cups, port, count, dests)) found = CopyDestination(*dest);
  cups.cupsFreeDests(count, dests);
  return found;
}

// The condition of a request the spooler did not carry out.
Condition ConditionForStatus(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return Condition::UnitUnknown;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return Condition::NotReady;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: return Condition::SharingViolation;
    default: return Condition::WriteFault;
  }
}

bool Failed(ipp_status_t status) { return status >= IPP_STATUS_REDIRECTION_OTHER_SITE; }

}  // namespace

// What the calls of one job use, and what they leave for the job to read.
// It is held by the job and by the call that runs, so that a call the job
// gave up on still has it.
struct SpoolerJob::Session {
  Session(const CupsLibrary& library, SpoolerDestination queue, const PrintRequest& request)
      : cups(library), destination(std::move(queue)), title(JobName(request.title)), raw(request.raw),
        sheet(request.sheet) {}

  ipp_t* QueueRequest(ipp_op_t operation) const;
  Condition Connect(const SpoolerPatience& patience);
  Condition QueueTakesJobs();
  Condition CreateJob();
  Condition Send(const std::string& bytes);
  Condition JobGoesOn();
  Condition FinishDocument();

  const CupsLibrary& cups;
  const SpoolerDestination destination;
  const std::string title;
  const bool raw;
  const PrintSheet sheet;
  Connection document;  // carries the job's document
  Connection status;    // asks the job's state
  int job_id = 0;
  Condition outcome = Condition::Ok;  // what the last call gave
};

// A request about the destination's queue (or a job of it).
ipp_t* SpoolerJob::Session::QueueRequest(ipp_op_t operation) const {
  char uri[HTTP_MAX_URI];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                        destination.name.c_str());
  ipp_t* request = cups.ippNewRequest(operation);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  return request;
}

Condition SpoolerJob::Session::Connect(const SpoolerPatience& patience) {
  document.reset(ConnectToScheduler(cups, patience));
  status.reset(ConnectToScheduler(cups, patience));
  return document && status ? Condition::Ok : Condition::UnitUnknown;
}

// Whether the queue is there and accepts jobs, whatever its printer's state.
Condition SpoolerJob::Session::QueueTakesJobs() {
  ipp_t* request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                    "printer-is-accepting-jobs");
  ipp_t* answer = cups.cupsDoRequest(status.get(), request, "/");
  Condition condition = ConditionForStatus(cups.cupsLastError());
  if (answer != nullptr && !Failed(cups.cupsLastError())) {
    ipp_attribute_t* accepting = cups.ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    condition = accepting == nullptr || cups.ippGetBoolean(accepting, 0) ? Condition::Ok : Condition::NotReady;
  }
  cups.ippDelete(answer);
  return condition;
}

Condition SpoolerJob::Session::CreateJob() {
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : destination.options) {
    count = cups.cupsAddOption(name.c_str(), value.c_str(), count, &options);
  }
  if (!raw) {
    for (const auto& [name, value] : TextOptions(sheet)) count = cups.cupsAddOption(name, value.c_str(), count, &options);
  }
  const char* queue = destination.name.c_str();
  job_id = cups.cupsCreateJob(document.get(), queue, title.c_str(), count, options);
  cups.cupsFreeOptions(count, options);
  if (job_id == 0) return ConditionForStatus(cups.cupsLastError());
  const char* type = raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT;
  if (cups.cupsStartDocument(document.get(), queue, job_id, title.c_str(), type, 1) == HTTP_STATUS_CONTINUE) {
    return Condition::Ok;
  }
  cups.cupsCancelJob2(status.get(), queue, job_id, 0);
  return Condition::WriteFault;
}

Condition SpoolerJob::Session::Send(const std::string& bytes) {
  if (bytes.empty()) return Condition::Ok;
  bool sent = cups.cupsWriteRequestData(document.get(), bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  return sent ? Condition::Ok : Condition::WriteFault;
}

// Whether the job is still there to take its document: the spooler keeps
// taking the bytes of a job that was cancelled or aborted meanwhile.
Condition SpoolerJob::Session::JobGoesOn() {
  ipp_t* request = QueueRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* answer = cups.cupsDoRequest(status.get(), request, "/");
  bool answered = answer != nullptr && !Failed(cups.cupsLastError());
  ipp_attribute_t* state = answered ? cups.ippFindAttribute(answer, "job-state", IPP_TAG_ENUM) : nullptr;
  int value = state != nullptr ? cups.ippGetInteger(state, 0) : IPP_JSTATE_ABORTED;
  cups.ippDelete(answer);
  return value != IPP_JSTATE_CANCELED && value != IPP_JSTATE_ABORTED ? Condition::Ok : Condition::WriteFault;
}

Condition SpoolerJob::Session::FinishDocument() {
  bool finished = !Failed(cups.cupsFinishDocument(document.get(), destination.name.c_str()));
  return finished ? JobGoesOn() : Condition::WriteFault;
}

Condition FindSpoolerDestination(int port, SpoolerDestination& found, const SpoolerPatience& patience) {
  if (port < 1 || port > 3) return Condition::UnitUnknown;
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return Condition::UnitUnknown;
  auto lookup = std::make_shared<std::optional<SpoolerDestination>>();  // the call's own
  SpoolerWorker worker;
  auto look_up = [cups, port, patience, lookup] { *lookup = LookUpDestination(*cups, port, patience); };
  SpoolerWait waited = worker.Run(look_up, patience.connect + patience.request);
  if (waited == SpoolerWait::Break) return Condition::Interrupted;
  if (waited != SpoolerWait::Done || !*lookup) return Condition::UnitUnknown;
  found = std::move(**lookup);
  return Condition::Ok;
}

SpoolerJob::SpoolerJob(SpoolerDestination destination, const PrintRequest& request, const SpoolerPatience& patience)
    : raw_(request.raw), patience_(patience) {
  if (const CupsLibrary* cups = LoadCupsLibrary()) {
    session_ = std::make_shared<Session>(*cups, std::move(destination), request);
  } else {
    End(Condition::UnitUnknown);
  }
}

SpoolerJob::SpoolerJob(Condition outcome) { End(outcome); }

SpoolerJob::~SpoolerJob() { Finish(); }

Condition SpoolerJob::Write(const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  if (stage_ == Stage::Unstarted && Start() != Condition::Ok) return outcome_;
  if (stage_ == Stage::Ended) return outcome_;
  for (; written < size; ++written) {
    unsigned char byte = static_cast<unsigned char>(data[written]);
    if (buffer_.size() >= kFlushSize && Flush() != Condition::Ok) return outcome_;
    // The job's state is looked at on a clock, at the end of a line.
    if (byte == kLineFeed && Clock::now() >= next_check_ && CheckJob() != Condition::Ok) return outcome_;
    Append(byte);
  }
  return Condition::Ok;
}

Condition SpoolerJob::Finish() {
  if (stage_ == Stage::Ended) return Condition::Ok;
  Condition condition = stage_ == Stage::Streaming ? FinishDocument() : Condition::Ok;
  End(Condition::InvalidHandle);
  return condition == Condition::Interrupted ? Condition::Ok : condition;
}

// Runs one step of the job on the worker: a break gives Interrupted, and a
// scheduler that takes longer than limit gives timed_out.
Condition SpoolerJob::Exchange(std::function<Condition(Session&)> step, std::chrono::milliseconds limit,
                               Condition timed_out) {
  std::shared_ptr<Session> session = session_;
  switch (worker_.Run([session, step = std::move(step)] { session->outcome = step(*session); }, limit)) {
    case SpoolerWait::Done: return session->outcome;
    case SpoolerWait::Break: return Condition::Interrupted;
    case SpoolerWait::TimedOut: break;
  }
  return timed_out;
}

// Connects, asks whether the queue takes jobs, creates the job and starts
// its document; a step of two waits has the time of both. A scheduler that
// does not take the connection in time is as good as gone.
Condition SpoolerJob::Start() {
  SpoolerPatience patience = patience_;
  Condition condition = Exchange([patience](Session& s) { return s.Connect(patience); }, 2 * patience.connect,
                                 Condition::UnitUnknown);
  if (condition == Condition::Ok) {
    condition = Exchange([](Session& s) { return s.QueueTakesJobs(); }, patience.request, Condition::NotReady);
  }
  if (condition == Condition::Ok) {
    condition = Exchange([](Session& s) { return s.CreateJob(); }, 2 * patience.request,
                         Condition::NotReady);
  }
  if (condition != Condition::Ok) return End(condition);
  buffer_.reserve(kFlushSize + 2);
  next_check_ = Clock::now() + kJobCheckEvery;
  stage_ = Stage::Streaming;
  return Condition::Ok;
}

void SpoolerJob::Append(unsigned char byte) {
  if (raw_) {
    buffer_.push_back(static_cast<char>(byte));
  } else {
    AppendAsUtf8(buffer_, byte);
  }
}

// The held bytes go to the worker, which owns them from then on.
Condition SpoolerJob::Flush() {
  std::string block = std::exchange(buffer_, std::string());
  buffer_.reserve(kFlushSize + 2);
  Condition condition = Exchange([block = std::move(block)](Session& s) { return s.Send(block); },
                                 patience_.write, Condition::NotReady);
  return condition == Condition::Ok ? Condition::Ok : End(condition);
}

Condition SpoolerJob::CheckJob() {
  Condition condition = Exchange([](Session& s) { return s.JobGoesOn(); }, patience_.request, Condition::NotReady);
  next_check_ = Clock::now() + kJobCheckEvery;
  return condition == Condition::Ok ? Condition::Ok : End(condition);
}

Condition SpoolerJob::FinishDocument() {
  Condition condition = Flush();
  if (condition != Condition::Ok) return condition;
  return Exchange([](Session& s) { return s.FinishDocument(); }, 2 * patience_.request, Condition::NotReady);
}

// The job is over: its connections close (once no call has them), and Write
// gives outcome from now on.
Condition SpoolerJob::End(Condition outcome) {
  stage_ = Stage::Ended;
  outcome_ = outcome;
  session_.reset();
  buffer_ = std::string();
  return outcome;
}

}  // namespace tav
