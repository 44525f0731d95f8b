// Printer ports on the print spooler, through libcups.
#include "platform/linux/spooler_job.h"

#include <cups/cups.h>

#include <array>
#include <chrono>
#include <string_view>

#include "platform/code_page_437.h"
#include "platform/linux/device_io.h"
#include "platform/dos_names.h"
#include "platform/page_geometry.h"

namespace tav {
namespace {

// Finds the CUPS destination behind a printer port and feeds the port's bytes to it as one print
// job. The first Write runs Start, which opens two connections, asks the queue's state and creates
// the job; later bytes gather in buffer_ and go out through Flush. The document's request stays
// open on document_ between writes, so questions about the queue or the job go over status_. A
// failed start or flush passes through End, which closes both connections and fixes the outcome
// later writes return.
constexpr std::size_t kFlushSize = 64 * 1024;
// Counted in bytes sent: with blocks of 64 KiB the job is asked about at every sixteenth flush.
constexpr std::size_t kJobCheckInterval = 1024 * 1024;
constexpr int kConnectMillis = 10000;

// Page setup of the spooler's text filter: the type and margins of the
// sheet that holds one listing page.
std::array<std::pair<const char*, std::string>, 7> TextOptions() {
  const std::string margin = std::to_string(kSheetMargin);
  // From page_geometry.h the margin is 36 points, the characters per inch (80 * 72 + 522) / 523 =
  // 12, and the lines per inch 12 * 2 / 3 = 8.
  return {{
      {"cpi", std::to_string(kSheetCharactersPerInch)},
      {"lpi", std::to_string(kSheetLinesPerInch)},
      {"page-left", margin},
      {"page-right", margin},
      {"page-top", margin},
      {"page-bottom", margin},
      {"wrap", "true"},  // a line wider than the page (tabs expanded) goes on, not cut
  }};
}

constexpr std::array<const char*, 3> kQueueAttributes = {"printer-state", "printer-state-reasons",
                                                         "printer-is-accepting-jobs"};

http_t* Connect() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMillis, nullptr);
  if (http != nullptr) {
    // Without a callback, a spooler silent for longer than kDevicePatience makes the request fail
    // instead of holding the program.
    httpSetTimeout(http, std::chrono::duration<double>(kDevicePatience).count(), nullptr, nullptr);
  }
  return http;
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

// A queue named LPTn wins over the default, for port 1 too. Entries with an instance are passed
// over in the name search, being option sets saved for a queue. The result points into dests and
// lives only as long as that list.
const cups_dest_t* PortDestination(int port, int count, cups_dest_t* dests) {
  std::string port_name = "LPT" + std::to_string(port);
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance == nullptr && UpperCaseAscii(dests[i].name) == port_name) return &dests[i];
  }
  if (port == 1) return cupsGetDest(nullptr, nullptr, count, dests);
  return nullptr;
}

// Copies the strings, since the list they come from is freed. The instance name is dropped, but
// its options come along.
SpoolerDestination CopyDestination(const cups_dest_t& dest) {
  SpoolerDestination copy{dest.name, {}};
  for (int i = 0; i < dest.num_options; ++i) {
    copy.options.emplace_back(dest.options[i].name, dest.options[i].value);
  }
  return copy;
}

// The condition of a request the spooler did not carry out.
Condition ConditionForStatus(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return Condition::UnitUnknown;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return Condition::NotReady;
    default: return Condition::WriteFault;
  }
}

// IPP numbers its success codes below the redirections, so a request done with some attributes
// ignored still counts as carried out.
bool Failed(ipp_status_t status) { return status >= IPP_STATUS_REDIRECTION_OTHER_SITE; }

// The spooler's response to a request, deleted with it.
struct Answer {
  explicit Answer(ipp_t* response) : ipp(response) {}
  ~Answer() { ippDelete(ipp); }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  // cupsLastError speaks of the latest request, so ask this before making another one.
  bool ok() const { return ipp != nullptr && !Failed(cupsLastError()); }
  ipp_t* ipp;
};

bool ReportsNoPaper(ipp_attribute_t* reasons) {
  for (int i = 0; i < ippGetCount(reasons); ++i) {
    std::string_view reason = ippGetString(reasons, i, nullptr);
    // Matched by prefix because a reason may carry a severity, as in "media-empty-error".
    if (reason.starts_with("media-empty") || reason.starts_with("media-needed")) return true;
  }
  return false;
}

}  // namespace

std::optional<SpoolerDestination> FindSpoolerDestination(int port) {
  if (port < 1 || port > 3) return std::nullopt;
  http_t* http = Connect();
  if (http == nullptr) return std::nullopt;
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(http, &dests);
  std::optional<SpoolerDestination> found;
  if (const cups_dest_t* dest = PortDestination(port, count, dests)) found = CopyDestination(*dest);
  cupsFreeDests(count, dests);
  httpClose(http);
  return found;
}

SpoolerJob::SpoolerJob(SpoolerDestination destination, std::string title, SpoolerFormat format)
    : destination_(std::move(destination)), title_(JobName(title)), format_(format) {}

SpoolerJob::~SpoolerJob() { Finish(); }

Condition SpoolerJob::Write(const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  if (stage_ == Stage::Unstarted && Start() != Condition::Ok) return outcome_;
  if (stage_ == Stage::Ended) return outcome_;
  // written counts the caller's bytes accepted into the buffer, not those the spooler has
  // received; a failed flush leaves it at the first byte not taken.
  for (; written < size; ++written) {
    if (buffer_.size() >= kFlushSize && Flush() != Condition::Ok) return outcome_;
    Append(static_cast<unsigned char>(data[written]));
  }
  return Condition::Ok;
}

Condition SpoolerJob::Finish() {
  // Also the way out after a failed Write and on a second call, so the destructor may follow an
  // explicit Finish.
  if (stage_ == Stage::Ended) return Condition::Ok;
  // A job never written to has no spooler job yet, so nothing is sent and nothing prints.
  Condition condition = stage_ == Stage::Streaming ? FinishDocument() : Condition::Ok;
  End(Condition::InvalidHandle);
  return condition;
}

Condition SpoolerJob::Start() {
  document_.reset(Connect());
  status_.reset(Connect());
  if (!document_ || !status_) return End(Condition::UnitUnknown);
  Condition condition = QueueCondition();
  if (condition == Condition::Ok) condition = CreateJob();
  if (condition != Condition::Ok) return End(condition);
  // Write flushes only before it appends, so a buffer of 65535 bytes can still take a character of
  // three UTF-8 bytes and reach 65538: hence the 2.
  buffer_.reserve(kFlushSize + 2);
  stage_ = Stage::Streaming;
  return Condition::Ok;
}

// A request about the destination's queue (or a job of it).
ipp_t* SpoolerJob::QueueRequest(ipp_op_t operation) const {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   destination_.name.c_str());
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  return request;
}

// What keeps the queue from printing now: no paper comes before the queue's
// own state, since a printer out of paper is often stopped for it.
Condition SpoolerJob::QueueCondition() {
  ipp_t* request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(kQueueAttributes.size()), nullptr, kQueueAttributes.data());
  Answer answer(cupsDoRequest(status_.get(), request, "/"));
  if (!answer.ok()) return ConditionForStatus(cupsLastError());
  ipp_attribute_t* reasons = ippFindAttribute(answer.ipp, "printer-state-reasons", IPP_TAG_KEYWORD);
  if (reasons != nullptr && ReportsNoPaper(reasons)) return Condition::OutOfPaper;
  ipp_attribute_t* state = ippFindAttribute(answer.ipp, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = ippFindAttribute(answer.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  bool stopped = state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  bool refusing = accepting != nullptr && !ippGetBoolean(accepting, 0);
  // An attribute missing from the answer does not hold the job back.
  return stopped || refusing ? Condition::NotReady : Condition::Ok;
}

Condition SpoolerJob::CreateJob() {
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : destination_.options) {
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  }
  if (format_ == SpoolerFormat::Text) {
    // Added after the destination's options because cupsAddOption replaces a value of the same
    // name: a user's cpi of 10 gives way to 12.
    for (const auto& [name, value] : TextOptions()) count = cupsAddOption(name, value.c_str(), count, &options);
  }
  const char* queue = destination_.name.c_str();
  job_id_ = cupsCreateJob(document_.get(), queue, title_.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job_id_ == 0) return ConditionForStatus(cupsLastError());
  const char* format = format_ == SpoolerFormat::Text ? CUPS_FORMAT_TEXT : CUPS_FORMAT_RAW;
  if (cupsStartDocument(document_.get(), queue, job_id_, title_.c_str(), format, 1) == HTTP_STATUS_CONTINUE) {
    return Condition::Ok;
  }
  // The job already exists here, so it is cancelled lest it stay in the queue without a document.
  cupsCancelJob2(status_.get(), queue, job_id_, 0);
  return Condition::WriteFault;
}

void SpoolerJob::Append(unsigned char byte) {
  if (format_ == SpoolerFormat::Raw) {
    buffer_.push_back(static_cast<char>(byte));
  } else {
    AppendAsUtf8(buffer_, byte);
  }
}

bool SpoolerJob::SendHeld() {
  if (buffer_.empty()) return true;
  bool sent = cupsWriteRequestData(document_.get(), buffer_.data(), buffer_.size()) == HTTP_STATUS_CONTINUE;
  sent_since_check_ += buffer_.size();
  // Emptied even when sending failed, so a block is never sent twice; the reserved capacity stays.
  buffer_.clear();
  return sent;
}

Condition SpoolerJob::Flush() {
  if (!SendHeld()) return End(Condition::WriteFault);
  if (sent_since_check_ < kJobCheckInterval) return Condition::Ok;
  sent_since_check_ = 0;
  // End has set outcome_ by the time Write returns it.
  return JobGoesOn() ? Condition::Ok : End(Condition::WriteFault);
}

// Whether the job is still there to take its document: the spooler keeps
// taking the bytes of a job that was cancelled or aborted meanwhile.
bool SpoolerJob::JobGoesOn() {
  ipp_t* request = QueueRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  Answer answer(cupsDoRequest(status_.get(), request, "/"));
  if (!answer.ok()) return false;
  ipp_attribute_t* state = ippFindAttribute(answer.ipp, "job-state", IPP_TAG_ENUM);
  // No state in the answer counts as aborted. A completed job passes, which matters to
  // FinishDocument, as a short job may be printed before it asks.
  int value = state != nullptr ? ippGetInteger(state, 0) : IPP_JSTATE_ABORTED;
  return value != IPP_JSTATE_CANCELED && value != IPP_JSTATE_ABORTED;
}

Condition SpoolerJob::FinishDocument() {
  // The held bytes must go out before the document is closed; if they fail, it is not finished at
  // all.
  bool finished = SendHeld() && !Failed(cupsFinishDocument(document_.get(), destination_.name.c_str()));
  return finished && JobGoesOn() ? Condition::Ok : Condition::WriteFault;
}

// The job is over: its connections close, and Write gives outcome from now on.
Condition SpoolerJob::End(Condition outcome) {
  stage_ = Stage::Ended;
  outcome_ = outcome;
  document_.reset();
  status_.reset();
  return outcome;
}

}  // namespace tav
