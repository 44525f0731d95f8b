// Printer ports on the print spooler, through the libcups table, every call
// that waits on the scheduler run on the spooler worker.
#include "platform/linux/spooler/spooler_job.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

#include "platform/linux/spooler/cups_library.h"
#include "platform/linux/spooler/spooler_link.h"
#include "text/ascii_case.h"
#include "text/code_page_437.h"
#include "text/control_codes.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::chrono::milliseconds kJobCheckEvery{500};
// How long a cancel may take to be written: connecting and writing it, not
// waiting for the answer, which a stopped scheduler gives once it goes on.
constexpr std::chrono::milliseconds kCancelPatience{2000};

// The paper a sheet of text is printed on: Letter or A4, whichever the
// queue has, inside the sheet's margins.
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

// A request about a queue (or a job of it) on the scheduler.
ipp_t* RequestAbout(const CupsLibrary& cups, ipp_op_t operation, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                        queue.c_str());
  ipp_t* request = cups.ippNewRequest(operation);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  return request;
}

// What a raw queue calls its printer: it lists every document format and
// passes each on as it is.
constexpr std::string_view kRawPrinter = "Local Raw Printer";
constexpr int kHundredthsOfMillimetrePerInch = 2540;

bool ListsValue(const CupsLibrary& cups, ipp_attribute_t* attribute, std::string_view value) {
  for (int i = 0; attribute != nullptr && i < cups.ippGetCount(attribute); ++i) {
    const char* listed = cups.ippGetString(attribute, i, nullptr);
    if (listed != nullptr && value == listed) return true;
  }
  return false;
}

// The paper of a medium by its PWG name ("iso_a4_210x297mm").
std::optional<PaperSize> PaperOfMedium(const CupsLibrary& cups, const char* medium) {
  pwg_media_t* media = medium != nullptr ? cups.pwgMediaForPWG(medium) : nullptr;
  if (media == nullptr || media->width <= 0 || media->length <= 0) return std::nullopt;
  const auto points = [](int hundredths) {
    return (hundredths * kPointsPerInch + kHundredthsOfMillimetrePerInch / 2) / kHundredthsOfMillimetrePerInch;
  };
  return PaperSize{points(media->width), points(media->length)};
}

// Whether the destination's printer takes PDF documents, and the paper of
// its default medium, as the scheduler tells them; neither when it does not
// answer.
void LearnPrinter(const CupsLibrary& cups, http_t* http, SpoolerDestination& destination) {
  static const char* const kWanted[] = {"document-format-supported", "media-default", "printer-make-and-model"};
  ipp_t* request = RequestAbout(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, destination.name);
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(kWanted), nullptr,
                     kWanted);
  ipp_t* answer = cups.cupsDoRequest(http, request, "/");
  if (answer != nullptr) {
    ipp_attribute_t* model = cups.ippFindAttribute(answer, "printer-make-and-model", IPP_TAG_TEXT);
    const char* model_name = model != nullptr ? cups.ippGetString(model, 0, nullptr) : nullptr;
    const bool raw = model_name != nullptr && kRawPrinter == model_name;
    destination.takes_pdf =
        !raw && ListsValue(cups, cups.ippFindAttribute(answer, "document-format-supported", IPP_TAG_MIMETYPE),
                           CUPS_FORMAT_PDF);
    ipp_attribute_t* medium = cups.ippFindAttribute(answer, "media-default", IPP_TAG_ZERO);
    destination.paper = PaperOfMedium(cups, medium != nullptr ? cups.ippGetString(medium, 0, nullptr) : nullptr);
  }
  cups.ippDelete(answer);
}

// Whether a job carries a PDF: where its request asks one, and where it
// leaves that to a printer that takes them.
bool DocumentIsPdf(const PrintRequest& request, const SpoolerDestination& destination) {
  if (request.raw) return false;
  return request.format == PrintFormat::Pdf ||
         (request.format == PrintFormat::PdfWhereTaken && destination.takes_pdf);
}

SpoolerDestination CopyDestination(const cups_dest_t& dest) {
  SpoolerDestination copy{dest.name, {}};
  for (int i = 0; i < dest.num_options; ++i) {
    copy.options.emplace_back(dest.options[i].name, dest.options[i].value);
  }
  return copy;
}

const cups_dest_t* PortDestination(const CupsLibrary& cups, int port, int count, cups_dest_t* dests) {
  std::string port_name = "LPT" + std::to_string(port);
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance == nullptr && UpperCaseAscii(dests[i].name) == port_name) return &dests[i];
  }
  if (port == 1) return cups.cupsGetDest(nullptr, nullptr, count, dests);
  return nullptr;
}

// The destination a queue's name names: its instance after a '/'.
const cups_dest_t* NamedDestination(const CupsLibrary& cups, const std::string& queue, int count, cups_dest_t* dests) {
  const std::size_t slash = queue.find('/');
  const std::string name = queue.substr(0, slash);
  const std::string instance = slash == std::string::npos ? "" : queue.substr(slash + 1);
  return cups.cupsGetDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
}

// Picks the destination wanted out of the spooler's list of them.
using DestinationChoice = std::function<const cups_dest_t*(int count, cups_dest_t* dests)>;

std::optional<SpoolerDestination> LookUpDestination(const CupsLibrary& cups, SpoolerLink& link,
                                                    const DestinationChoice& choose) {
  http_t* http = link.Connect();
  if (http == nullptr) return std::nullopt;
  cups_dest_t* dests = nullptr;
  int count = cups.cupsGetDests2(http, &dests);
  std::optional<SpoolerDestination> found;
  const cups_dest_t* dest = link.CutShort() ? nullptr : choose(count, dests);
  if (dest != nullptr) found = CopyDestination(*dest);
  cups.cupsFreeDests(count, dests);
  if (found && !link.CutShort()) LearnPrinter(cups, http, *found);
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

// Whether a request failed because the scheduler refused it, as against a
// connection that failed before an answer came.
bool RefusedByTheScheduler(ipp_status_t status) {
  return (status >= IPP_STATUS_ERROR_BAD_REQUEST && status < IPP_STATUS_ERROR_INTERNAL) ||
         status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

// Writes a request whole, without waiting for the scheduler to ask for its
// body, so that one written to a scheduler that is stopped is carried out
// once it goes on. Whether it was written.
bool PostWhole(const CupsLibrary& cups, http_t* http, ipp_t* request, const char* resource) {
  cups.httpClearFields(http);
  cups.httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  cups.httpSetLength(http, cups.ippLength(request));
  if (cups.httpPost(http, resource) != 0) return false;
  ipp_state_t state = IPP_STATE_IDLE;
  do {
    state = cups.ippWrite(http, request);
  } while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
  return state == IPP_STATE_DATA && cups.httpFlushWrite(http) >= 0;
}

}  // namespace

// What the calls of one job use, and what they leave for the job to read.
// It is held by the job and by the call that runs, so that a call the job
// gave up on still has it.
struct SpoolerJob::Session {
  // How far the making of the job went: a job asked for and not answered
  // may be on the queue, under a number nobody knows.
  enum class Made : std::uint8_t { No, Asked, Yes };

  Session(const CupsLibrary& library, SpoolerDestination queue, const PrintRequest& request)
      : cups(library), destination(std::move(queue)), title(JobName(request.title)), raw(request.raw),
        pdf(DocumentIsPdf(request, destination)), sheet(request.sheet), link(library) {}

  ipp_t* QueueRequest(ipp_op_t operation) const;
  Condition Connect();
  Condition QueueTakesJobs();
  Condition CreateJob();
  Condition Send(const std::string& bytes);
  Condition JobGoesOn();
  Condition FinishDocument();
  std::string Cancel(SpoolerLink& own);
  std::string JobLeftNote() const;

  const CupsLibrary& cups;
  const SpoolerDestination destination;
  const std::string title;
  const bool raw;
  const bool pdf;
  const PrintSheet sheet;
  SpoolerLink link;
  http_t* document = nullptr;  // carries the job's document
  http_t* status = nullptr;    // asks the job's state
  std::atomic<Made> made{Made::No};
  std::atomic<int> job_id{0};
  Condition outcome = Condition::Ok;  // what the last call gave
};

// A request about the destination's queue (or a job of it).
ipp_t* SpoolerJob::Session::QueueRequest(ipp_op_t operation) const {
  return RequestAbout(cups, operation, destination.name);
}

Condition SpoolerJob::Session::Connect() {
  document = link.Connect();
  status = document != nullptr ? link.Connect() : nullptr;
  return document != nullptr && status != nullptr ? Condition::Ok : Condition::UnitUnknown;
}

// Whether the queue is there and accepts jobs, whatever its printer's state.
Condition SpoolerJob::Session::QueueTakesJobs() {
  ipp_t* request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                    "printer-is-accepting-jobs");
  ipp_t* answer = cups.cupsDoRequest(status, request, "/");
  Condition condition = ConditionForStatus(cups.cupsLastError());
  if (answer != nullptr && !Failed(cups.cupsLastError())) {
    ipp_attribute_t* accepting = cups.ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    condition = accepting == nullptr || cups.ippGetBoolean(accepting, 0) ? Condition::Ok : Condition::NotReady;
  }
  cups.ippDelete(answer);
  return condition;
}

// The job is made, then its document begun; a job made whose document
// cannot begin is cancelled as any job ended without its document is.
Condition SpoolerJob::Session::CreateJob() {
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : destination.options) {
    count = cups.cupsAddOption(name.c_str(), value.c_str(), count, &options);
  }
  if (!raw && !pdf) {
    for (const auto& [name, value] : TextOptions(sheet)) count = cups.cupsAddOption(name, value.c_str(), count, &options);
  }
  ipp_t* request = QueueRequest(IPP_OP_CREATE_JOB);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  cups.cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
  cups.cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
  cups.cupsFreeOptions(count, options);
  made = Made::Asked;  // before the give-up is looked at, which the program notes before it looks at this
  if (link.CutShort()) {
    cups.ippDelete(request);
    made = Made::No;
    return Condition::Interrupted;
  }
  const std::string resource = "/printers/" + destination.name;
  ipp_t* answer = cups.cupsDoRequest(document, request, resource.c_str());
  const ipp_status_t status = cups.cupsLastError();
  ipp_attribute_t* number = answer != nullptr ? cups.ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER) : nullptr;
  const int id = number != nullptr && !Failed(status) ? cups.ippGetInteger(number, 0) : 0;
  cups.ippDelete(answer);
  if (id == 0) {
    if (RefusedByTheScheduler(status)) made = Made::No;
    return ConditionForStatus(status);
  }
  job_id = id;
  made = Made::Yes;
  if (link.CutShort()) return Condition::Interrupted;
  const char* queue = destination.name.c_str();
  const char* type = raw ? CUPS_FORMAT_RAW : pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_TEXT;
  bool begun = cups.cupsStartDocument(document, queue, id, title.c_str(), type, 1) == HTTP_STATUS_CONTINUE;
  return begun ? Condition::Ok : Condition::WriteFault;
}

Condition SpoolerJob::Session::Send(const std::string& bytes) {
  if (bytes.empty()) return Condition::Ok;
  bool sent = cups.cupsWriteRequestData(document, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  return sent ? Condition::Ok : Condition::WriteFault;
}

// Whether the job is still there to take its document: the spooler keeps
// taking the bytes of a job that was cancelled or aborted meanwhile.
Condition SpoolerJob::Session::JobGoesOn() {
  ipp_t* request = QueueRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* answer = cups.cupsDoRequest(status, request, "/");
  bool answered = answer != nullptr && !Failed(cups.cupsLastError());
  ipp_attribute_t* state = answered ? cups.ippFindAttribute(answer, "job-state", IPP_TAG_ENUM) : nullptr;
  int value = state != nullptr ? cups.ippGetInteger(state, 0) : IPP_JSTATE_ABORTED;
  cups.ippDelete(answer);
  return value != IPP_JSTATE_CANCELED && value != IPP_JSTATE_ABORTED ? Condition::Ok : Condition::WriteFault;
}

// A request begun on a connection that was given up would connect again,
// so none follows a give-up.
Condition SpoolerJob::Session::FinishDocument() {
  bool finished = !Failed(cups.cupsFinishDocument(document, destination.name.c_str()));
  if (link.CutShort()) return Condition::Interrupted;
  return finished ? JobGoesOn() : Condition::WriteFault;
}

// The job's own connections close first, so that the scheduler drops what
// came of its document; then the cancel goes out on a connection of its
// own. Gives the note for a job that may be left, or nothing.
std::string SpoolerJob::Session::Cancel(SpoolerLink& own) {
  if (document != nullptr) link.Close(std::exchange(document, nullptr));
  if (status != nullptr) link.Close(std::exchange(status, nullptr));
  if (made != Made::Yes) return JobLeftNote();
  http_t* http = own.Connect();
  bool written = false;
  if (http != nullptr) {
    ipp_t* request = QueueRequest(IPP_OP_CANCEL_JOB);
    cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    written = PostWhole(cups, http, request, "/jobs/") && !own.CutShort();
    cups.ippDelete(request);
  }
  return written ? std::string() : JobLeftNote();
}

// Names the job as lpstat and cancel know it, or by its title when its
// number never came; nothing when no job was made.
std::string SpoolerJob::Session::JobLeftNote() const {
  const std::string& queue = destination.name;
  if (made == Made::No) return {};
  if (made == Made::Asked) {
    return "tavelorn: a print job named " + title + " may be left on the queue " + queue + "; lpstat -o " +
           queue + " shows it, and cancel removes it\n";
  }
  const std::string job = queue + "-" + std::to_string(job_id);
  return "tavelorn: the print job " + job + " may be left on the queue; cancel " + job + " removes it\n";
}

// The destination that choose picks, looked up on the worker.
Condition FindDestination(SpoolerWorker& worker, const CupsLibrary& cups, DestinationChoice choose,
                          SpoolerDestination& found, const SpoolerPatience& patience) {
  auto link = std::make_shared<SpoolerLink>(cups);
  auto lookup = std::make_shared<std::optional<SpoolerDestination>>();  // the call's own
  const Deadline deadline(patience.lookup);
  auto look_up = [&cups, link, lookup, choose, deadline] {
    link->Begin(deadline);
    *lookup = LookUpDestination(cups, *link, choose);
  };
  SpoolerWait waited = worker.Run(look_up, [link] { link->Abandon(); }, deadline);
  if (waited == SpoolerWait::Break) return Condition::Interrupted;
  if (waited != SpoolerWait::Done || !*lookup) return Condition::UnitUnknown;
  found = std::move(**lookup);
  return Condition::Ok;
}

Condition FindSpoolerDestination(SpoolerWorker& worker, int port, SpoolerDestination& found,
                                 const SpoolerPatience& patience) {
  if (port < 1 || port > 3) return Condition::UnitUnknown;
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return Condition::UnitUnknown;
  auto choose = [cups, port](int count, cups_dest_t* dests) { return PortDestination(*cups, port, count, dests); };
  return FindDestination(worker, *cups, choose, found, patience);
}

Condition FindSpoolerQueue(SpoolerWorker& worker, const std::string& queue, SpoolerDestination& found,
                           const SpoolerPatience& patience) {
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return Condition::UnitUnknown;
  auto choose = [cups, queue](int count, cups_dest_t* dests) { return NamedDestination(*cups, queue, count, dests); };
  return FindDestination(worker, *cups, choose, found, patience);
}

SpoolerJob::SpoolerJob(SpoolerWorker& worker, SpoolerDestination destination, const PrintRequest& request,
                       NoteWriter note, const SpoolerPatience& patience)
    : worker_(&worker), note_(std::move(note)), bytes_as_given_(request.raw || DocumentIsPdf(request, destination)),
      patience_(patience) {
  if (const CupsLibrary* cups = LoadCupsLibrary()) {
    session_ = std::make_shared<Session>(*cups, std::move(destination), request);
  } else {
    End(Condition::UnitUnknown);
  }
}

SpoolerJob::SpoolerJob(Condition outcome) { End(outcome); }

SpoolerJob::~SpoolerJob() {
  if (stage_ != Stage::Ended) End(Condition::InvalidHandle);
}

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
  if (stage_ != Stage::Ended) End(Condition::InvalidHandle);
  return condition == Condition::Interrupted ? Condition::Ok : condition;
}

// Runs one step of the job on the worker, within one deadline: a break
// gives Interrupted, and a scheduler that takes longer gives timed_out,
// whether the program gave the step up or the step's own wait ended.
Condition SpoolerJob::Exchange(std::function<Condition(Session&)> step, std::chrono::milliseconds limit,
                               Condition timed_out) {
  std::shared_ptr<Session> session = session_;
  const Deadline deadline(limit);
  auto call = [session, step = std::move(step), deadline, timed_out] {
    session->link.Begin(deadline);
    const Condition outcome = step(*session);
    session->outcome = session->link.CutShort() ? timed_out : outcome;
  };
  switch (worker_->Run(call, [session] { session->link.Abandon(); }, deadline)) {
    case SpoolerWait::Done: return session->outcome;
    case SpoolerWait::Break: return Condition::Interrupted;
    case SpoolerWait::TimedOut: break;
  }
  return timed_out;
}

// Connects, asks whether the queue takes jobs, creates the job and starts
// its document, each in the time of one request. A scheduler that does not
// take the connection in time is as good as gone.
Condition SpoolerJob::Start() {
  const std::chrono::milliseconds limit = patience_.request;
  Condition condition = Exchange([](Session& s) { return s.Connect(); }, limit, Condition::UnitUnknown);
  if (condition == Condition::Ok) {
    condition = Exchange([](Session& s) { return s.QueueTakesJobs(); }, limit, Condition::NotReady);
  }
  if (condition == Condition::Ok) {
    condition = Exchange([](Session& s) { return s.CreateJob(); }, limit, Condition::NotReady);
  }
  if (condition != Condition::Ok) return End(condition);
  buffer_.reserve(kFlushSize + 2);
  next_check_ = Clock::now() + kJobCheckEvery;
  stage_ = Stage::Streaming;
  return Condition::Ok;
}

void SpoolerJob::Append(unsigned char byte) {
  if (bytes_as_given_) {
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
  condition = Exchange([](Session& s) { return s.FinishDocument(); }, patience_.request, Condition::NotReady);
  if (condition != Condition::Ok) return End(condition);
  document_done_ = true;
  return condition;
}

// The job is over: one that may be on the queue without its whole document
// is cancelled, its connections close (once no call has them), and Write
// gives outcome from now on.
Condition SpoolerJob::End(Condition outcome) {
  stage_ = Stage::Ended;
  outcome_ = outcome;
  if (session_ && session_->made != Session::Made::No && !document_done_) CancelUnfinished();
  session_.reset();
  buffer_ = std::string();
  return outcome;
}

// The cancel waits its turn behind a call given up on, which its abandon
// ends soon; a break pending leaves it the worker's grace.
void SpoolerJob::CancelUnfinished() {
  std::shared_ptr<Session> session = session_;
  auto own = std::make_shared<SpoolerLink>(session->cups);
  auto note = std::make_shared<std::string>();  // the call's own
  const Deadline deadline(kCancelPatience);
  auto cancel = [session, own, note, deadline] {
    own->Begin(deadline);
    *note = session->Cancel(*own);
  };
  SpoolerWait waited = worker_->Run(cancel, [own] { own->Abandon(); }, deadline);
  const std::string left = waited == SpoolerWait::Done ? *note : session->JobLeftNote();
  if (!left.empty() && note_) note_(left);
}

}  // namespace tav
