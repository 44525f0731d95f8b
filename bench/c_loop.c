/* c_loop: the benchmark's reference, a plain C loop that does a dialogue
 * run's work and no more. It reads the two answers from standard input,
 * lists the source on the destination file and writes the console's text to
 * standard output, byte for byte as Tavelorn does with both redirected: the
 * banner, the prompts with their answers, a progress line for each source
 * line and, after a failure, the message line and the beep.
 *
 * The rules are Tavelorn's: a line ends at CR (with its LF), an LF stays in
 * the line and so does a CR right after it, NUL bytes are dropped, a byte 26
 * ends the data; 76 characters to a body line, the rest on a continuation
 * line, 61 counted lines to a page, a definition line (SUB or FUNCTION, none
 * of DECLARE, EXIT, END and GO) on a fresh page, and the index page at the
 * end. A line longer than 32,767 bytes ends the run with error 5, a
 * definition on a page above 32767 with error 6.
 *
 * It takes plain answers only: a file name, blanks around it allowed, no
 * quotes or commas, no device. Names are host paths, opened as given.
 *
 * Built with -O2 -mstringop-strategy=libcall (bench/CMakeLists.txt), so that
 * GCC calls memcpy for its short copies instead of expanding them to
 * rep movs, which costs more than the copy on short lines. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum {
  kBlock = 64 * 1024,
  kMaxLine = 32767,
  kBodyWidth = 76,
  kLinesPerPage = 60,
  kIndexTextWidth = 70,
  kIndexFieldWidth = 76,
  kLargestPage = 32767,
};

static const char kBanner[] = "Tavelorn    release 22 December 2026    version 1.0";

/* --- Output gathered in blocks ------------------------------------------- */

struct sink {
  int fd;
  size_t used;
  char bytes[kBlock];
};

static struct sink console = {1, 0, {0}};
static struct sink listing = {-1, 0, {0}};

static void write_all(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) {
      perror("c_loop: write");
      exit(1);
    }
    data += n;
    size -= (size_t)n;
  }
}

static void flush(struct sink *s) {
  write_all(s->fd, s->bytes, s->used);
  s->used = 0;
}

/* The block is written out when the bytes do not fit; bytes of a block's
 * size or more go out directly. */
static void put_past_block(struct sink *s, const char *data, size_t size) {
  flush(s);
  if (size >= sizeof s->bytes) {
    write_all(s->fd, data, size);
    return;
  }
  memcpy(s->bytes, data, size);
  s->used = size;
}

static inline void put(struct sink *s, const char *data, size_t size) {
  if (size > sizeof s->bytes - s->used) {
    put_past_block(s, data, size);
    return;
  }
  memcpy(s->bytes + s->used, data, size);
  s->used += size;
}

#define PUT(s, literal) put((s), (literal), sizeof(literal) - 1)

/* --- Numbers as Tavelorn prints them --------------------------------------- */

/* A whole number below 100,000,000 as a number item: a blank, the digits
 * (from 10,000,000 on seven significant digits in exponent form, rounded
 * half to even), a blank. Gives the length. */
static size_t number_item(uint32_t n, char *out) {
  char digits[12];
  size_t count = 0;
  size_t size = 0;
  out[size++] = ' ';
  if (n >= 10000000) {
    uint32_t kept = n / 10, dropped = n % 10;
    if (dropped > 5 || (dropped == 5 && kept % 2 == 1)) ++kept;
    for (; kept > 0; kept /= 10) digits[count++] = (char)('0' + kept % 10);
    size_t last = 0; /* the lowest digit that is not zero, counted from the right */
    while (last + 1 < count && digits[last] == '0') ++last;
    out[size++] = digits[count - 1];
    if (last + 1 < count) {
      out[size++] = '.';
      for (size_t i = count - 1; i-- > last;) out[size++] = digits[i];
    }
    memcpy(out + size, "E+07", 4);
    size += 4;
  } else {
    do {
      digits[count++] = (char)('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (count > 0) out[size++] = digits[--count];
  }
  out[size++] = ' ';
  return size;
}

/* --- The console ----------------------------------------------------------- */

static void console_line(const char *text, size_t size) {
  put(&console, text, size);
  PUT(&console, "\r\n");
}

/* The progress line: "printing line #", the count as a number item, CR LF.
 * The count is counted up in its digits; it is a single-precision counter,
 * which stops growing at 16,777,216. */
static float line_count = 0;
static uint32_t shown_count = 0;
static char progress[48] = "printing line # 0 \r\n";
static size_t progress_size = 20;

static void show_progress(void) {
  line_count += 1.0f;
  uint32_t n = (uint32_t)line_count;
  if (n != shown_count) {
    size_t digit = progress_size - 4; /* the last digit, before the blank and CR LF */
    if (n < 10000000 && n == shown_count + 1) {
      while (progress[digit] == '9') progress[digit--] = '0';
    }
    if (n < 10000000 && n == shown_count + 1 && progress[digit] != ' ') {
      ++progress[digit];
    } else { /* a digit more, or the exponent form */
      progress_size = 15 + number_item(n, progress + 15);
      memcpy(progress + progress_size, "\r\n", 2);
      progress_size += 2;
    }
    shown_count = n;
  }
  put(&console, progress, progress_size);
}

/* The fallback line of a failure without a message of its own, the beep,
 * and the end: the listing keeps what was written. */
static void fail(int code) {
  char item[16];
  PUT(&console, "Error #");
  put(&console, item, number_item((uint32_t)code, item));
  PUT(&console, " has occured\r\n\a");
  flush(&listing);
  flush(&console);
  exit(code);
}

/* --- The answers ----------------------------------------------------------- */

static int next_input_byte(void) {
  static unsigned char bytes[4096];
  static size_t at = 0, count = 0;
  if (at == count) {
    ssize_t n = read(0, bytes, sizeof bytes);
    if (n <= 0) return -1;
    at = 0;
    count = (size_t)n;
  }
  return bytes[at++];
}

/* One answer: its line as typed, echoed after the prompt; the name is the
 * line without the blanks around it. */
static char *ask(const char *prompt) {
  static int skip_line_feed = 0;
  char answer[256];
  size_t size = 0;
  put(&console, prompt, strlen(prompt));
  PUT(&console, "? ");
  for (;;) {
    int byte = next_input_byte();
    if (byte == '\n' && skip_line_feed) {
      skip_line_feed = 0;
      continue;
    }
    skip_line_feed = 0;
    if (byte < 0) {
      fprintf(stderr, "c_loop: the input ends before the answer\n");
      exit(2);
    }
    if (byte == '\r' || byte == '\n') {
      skip_line_feed = byte == '\r';
      break;
    }
    if (size == 255) {
      fprintf(stderr, "c_loop: an answer of more than 255 characters\n");
      exit(2);
    }
    answer[size++] = (char)byte;
  }
  console_line(answer, size);
  answer[size] = '\0';
  char *name = answer;
  while (*name == ' ') ++name;
  size_t length = strlen(name);
  while (length > 0 && name[length - 1] == ' ') --length;
  name[length] = '\0';
  if (strpbrk(name, "\",") != NULL) {
    fprintf(stderr, "c_loop: quotes and commas in an answer are not taken\n");
    exit(2);
  }
  return strdup(name);
}

/* --- Source lines ------------------------------------------------------------ */

/* The source in blocks, and room in front for a line that goes on from one
 * block into the next. */
static struct {
  int fd;
  int end_met;
  size_t position, count;
  unsigned char bytes[kMaxLine + 1 + kBlock];
} source;

/* Keeps the line so far, [start, kept), at the start of the buffer (the
 * bytes after it are used up) and reads the next block after it; false at
 * the end of the data. */
static int extend(size_t *start, size_t *kept, size_t *at) {
  size_t size = *kept - *start;
  memmove(source.bytes, source.bytes + *start, size);
  *start = 0;
  *kept = *at = source.count = size;
  ssize_t n = read(source.fd, source.bytes + size, kBlock);
  if (n < 0) {
    perror("c_loop: read");
    exit(1);
  }
  source.count += (size_t)n;
  return n > 0;
}

static int have_byte(void) {
  if (source.end_met) return 0;
  if (source.position < source.count) return 1;
  size_t none = 0, at = 0;
  source.position = 0;
  if (extend(&none, &none, &at)) return 1;
  source.end_met = 1;
  return 0;
}

/* The first byte from at on that is 26 or below (CR, LF, NUL, 26 and the
 * other control codes), eight bytes at a time: a byte below 27 is one whose
 * value minus 27 borrows into its top bit while its own top bit is clear.
 * A borrow can only mark bytes after the first such byte, never before it. */
static size_t skip_to_control(const unsigned char *b, size_t at, size_t count) {
  const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
  for (; at + 8 <= count; at += 8) {
    uint64_t word;
    memcpy(&word, b + at, 8);
    uint64_t below = (word - 27 * ones) & ~word & tops;
    if (below != 0) return at + (size_t)(__builtin_ctzll(below) >> 3);
  }
  while (at < count && b[at] > 26) ++at;
  return at;
}

/* The next line, without its line end; 0 at the end of the data. */
static int next_line(const char **line, size_t *size) {
  if (!have_byte()) return 0;
  unsigned char *b = source.bytes;
  if (b[source.position] == 26) {
    source.end_met = 1;
    return 0;
  }
  size_t start = source.position, kept = start, at = start; /* the line is [start, kept) */
  int after_line_feed = 0;
  for (;;) {
    size_t run = at;
    at = skip_to_control(b, at, source.count);
    if (at > run) {
      after_line_feed = 0;
      if (kept != run) memmove(b + kept, b + run, at - run);
      kept += at - run;
    }
    if (kept - start > kMaxLine) fail(5);
    if (at == source.count) {
      if (extend(&start, &kept, &at)) continue;
      source.end_met = 1; /* the end of the data ends the line */
      break;
    }
    unsigned char byte = b[at];
    if (byte == 26) {
      source.end_met = 1; /* the 26 stays unread, and so does all after it */
      break;
    }
    ++at;
    if (byte == '\r' && !after_line_feed) {
      if (at == source.count && !extend(&start, &kept, &at)) source.end_met = 1;
      if (at < source.count && b[at] == '\n') ++at;
      break;
    }
    if (byte == 0) continue;
    b[kept++] = byte; /* an LF, a CR after it, or another control code stays */
    after_line_feed = byte == '\n';
  }
  source.position = at;
  *line = (const char *)b + start;
  *size = kept - start;
  return 1;
}

/* --- The listing ---------------------------------------------------------------- */

static float page_number = 1;
static int page_lines = 0;

struct entry {
  int16_t page;
  char text[kIndexTextWidth];
};
static struct entry *entries;
static size_t entry_count, entry_room;

/* A margin, a text and CR LF, made in place when they fit in the block. */
static inline void listing_line(const char *margin, size_t margin_size, const char *text, size_t size) {
  if (margin_size + size + 2 > sizeof listing.bytes - listing.used) {
    put(&listing, margin, margin_size);
    put(&listing, text, size);
    PUT(&listing, "\r\n");
    return;
  }
  char *at = listing.bytes + listing.used;
  memcpy(at, margin, margin_size);
  memcpy(at + margin_size, text, size);
  memcpy(at + margin_size + size, "\r\n", 2);
  listing.used += margin_size + size + 2;
}

static void page_break(void) {
  char item[16];
  page_lines = 0;
  PUT(&listing, "\r\n");
  PUT(&listing, "                                      -");
  put(&listing, item, number_item((uint32_t)page_number, item));
  PUT(&listing, "-\r\n\f\r\n \r\n");
  page_number += 1;
}

static void count_line(void) {
  if (++page_lines > kLinesPerPage) page_break();
}

static void write_source_line(const char *line, size_t size) {
  listing_line("  ", 2, line, size < kBodyWidth ? size : kBodyWidth);
  count_line();
  if (size > kBodyWidth) {
    listing_line(" ", 1, line + kBodyWidth, size - kBodyWidth);
    count_line();
  }
}

/* Whether the word stands anywhere in the line: each place of its first
 * letter, which memchr finds, is compared. */
static int contains(const char *line, size_t size, const char *word) {
  size_t length = strlen(word);
  const char *end = line + size;
  for (const char *at = line; (size_t)(end - at) >= length; ++at) {
    at = memchr(at, word[0], (size_t)(end - at) - length + 1);
    if (at == NULL) return 0;
    if (memcmp(at, word, length) == 0) return 1;
  }
  return 0;
}

/* Both opening words hold a "U": most lines hold none, which one memchr
 * over the line tells; none fits in a line of fewer than three bytes. */
static int is_definition_line(const char *line, size_t size) {
  if (size < 3 || memchr(line, 'U', size) == NULL) return 0;
  if (!contains(line, size, "SUB") && !contains(line, size, "FUNCTION")) return 0;
  return !contains(line, size, "DECLARE") && !contains(line, size, "EXIT") && !contains(line, size, "END") &&
         !contains(line, size, "GO");
}

static void eject_for_definition(void) {
  for (int filler = page_lines; filler <= kLinesPerPage; ++filler) PUT(&listing, "\r\n");
  page_break();
}

static void record_definition(const char *line, size_t size) {
  if (page_number > kLargestPage) fail(6);
  if (entry_count == entry_room) {
    entry_room = entry_room ? 2 * entry_room : 64;
    entries = realloc(entries, entry_room * sizeof *entries);
    if (!entries) exit(1);
  }
  struct entry *e = &entries[entry_count++];
  e->page = (int16_t)page_number;
  memset(e->text, ' ', kIndexTextWidth);
  memcpy(e->text, line, size < kIndexTextWidth ? size : kIndexTextWidth);
}

/* The page text (a blank and the digits) from position 1 of a field of 76
 * blanks, the definition text from position 6, or right after a page text
 * of six characters. */
static void write_index_page(const char *source_name) {
  PUT(&listing, "                             ");
  listing_line("", 0, source_name, strlen(source_name));
  PUT(&listing, "\r\nSubroutine Index Listing\r\n \r\n");
  for (size_t k = 0; k < entry_count; ++k) {
    char field[kIndexFieldWidth + 8];
    int page_size = snprintf(field, sizeof field, " %d", entries[k].page);
    size_t text_at = page_size + 1 > 6 ? (size_t)page_size + 1 : 6;
    size_t field_size = kIndexFieldWidth + (text_at - 6);
    memset(field + page_size, ' ', field_size - (size_t)page_size);
    memcpy(field + text_at - 1, entries[k].text, kIndexTextWidth);
    listing_line("  ", 2, field, field_size);
  }
}

int main(void) {
  for (int i = 0; i < 4; ++i) PUT(&console, "\r\n");
  console_line(kBanner, sizeof kBanner - 1);
  PUT(&console, "\r\n");
  char *source_name = ask("Enter the name of the program");
  char *destination = ask("Enter the name of the output port (LPT1:)");
  if (source_name[0] == '\0') {
    flush(&console);
    return 0;
  }
  if (destination[0] == '\0' || strchr(destination, ':') != NULL) {
    fprintf(stderr, "c_loop: a device as the destination is not taken\n");
    return 2;
  }
  if (strchr(source_name, '.') == NULL) {
    size_t size = strlen(source_name);
    source_name = realloc(source_name, size + 5);
    memcpy(source_name + size, ".bas", 5);
  }
  source.fd = open(source_name, O_RDONLY);
  if (source.fd < 0) {
    perror("c_loop: the source");
    return 1;
  }
  listing.fd = open(destination, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (listing.fd < 0) {
    perror("c_loop: the destination");
    return 1;
  }

  PUT(&listing, "\r\r\n");
  const char *line;
  size_t size;
  while (next_line(&line, &size)) {
    show_progress();
    if (is_definition_line(line, size)) {
      eject_for_definition();
      record_definition(line, size);
    }
    write_source_line(line, size);
  }
  PUT(&listing, "\f\r\n");
  write_index_page(source_name);

  flush(&listing);
  close(listing.fd);
  close(source.fd);
  flush(&console);
  return 0;
}
