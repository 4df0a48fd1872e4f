#include "repl.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "stream_error.h"
#include "wide_characters.h"

namespace korvel::cli {

namespace {

constexpr int kHistorySize = 10000;

volatile std::sig_atomic_t g_interrupted = 0;

void noteInterrupt(int) { g_interrupted = 1; }

char* promptText(EditLine*) {
  static char text[] = "korvel> ";
  return text;
}

// What the character reader keeps from one call to the next; the editor hands it back.
struct Reader {
  Reader(StandardInput& in, OutputStream& o, bool atTerminal) : input(in), out(o), terminal(atTerminal) {}

  StandardInput& input;
  OutputStream& out;
  bool terminal;
  sigset_t waiting{};  // the signal mask while waiting for a key: SIGINT let through
  std::string bytes;   // read and not yet decoded
  std::size_t next = 0;
  bool ended = false;
  bool interrupted = false;  // the line being typed was given up
  std::optional<StreamError> failure;
};

// Waits until standard input can be read; false when Ctrl-C came first. SIGINT is let through
// only here, so an interruption is seen whatever the editor was doing when it came.
bool waitForInput(Reader& r) {
  pollfd ready{r.input.fd(), POLLIN, 0};
  for (;;) {
    if (g_interrupted) return false;
    if (ppoll(&ready, 1, nullptr, &r.waiting) >= 0) return true;
    if (errno != EINTR) throw StreamError("read standard input", errno);
  }
}

// The editor's source of characters (it would otherwise read by itself, decode by the locale,
// drop what the locale does not hold and take a failed read for the end of input).
int readCharacter(EditLine* editor, wchar_t* character) {
  void* data = nullptr;
  el_get(editor, EL_CLIENTDATA, &data);
  Reader& r = *static_cast<Reader*>(data);
  try {
    for (;;) {
      if (decodeCharacter(r.bytes, r.next, r.ended, *character)) return 1;
      if (r.ended) return 0;
      r.bytes.erase(0, r.next);
      r.next = 0;
      if (!r.terminal) {
        if (!r.input.readSome(r.bytes)) r.ended = true;
        continue;
      }
      if (!waitForInput(r)) {
        g_interrupted = 0;
        r.interrupted = true;
        r.bytes.clear();
        // Shown at the cursor, as shells do; the line break ends the line, which is then dropped.
        r.out.write("^C");
        *character = L'\n';
        return 1;
      }
      if (r.input.readReady(r.bytes) == StandardInput::Ready::Ended) r.ended = true;
    }
  } catch (const StreamError& e) {
    r.failure = e;
    errno = e.errorNumber();
    return -1;
  }
}

// For the reading of one line at a terminal: SIGINT caught, and blocked except while waiting
// for a key. Afterwards SIGINT has the disposition the command started with again, so that
// during an evaluation it ends the command as the caller set it to.
class InterruptibleReading {
public:
  explicit InterruptibleReading(Reader& r) {
    g_interrupted = 0;
    struct sigaction caught {};
    caught.sa_handler = noteInterrupt;
    sigemptyset(&caught.sa_mask);
    sigaction(SIGINT, &caught, &previous_);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, &mask_);
    r.waiting = mask_;
    sigdelset(&r.waiting, SIGINT);
  }
  ~InterruptibleReading() {
    sigaction(SIGINT, &previous_, nullptr);
    sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }
  InterruptibleReading(const InterruptibleReading&) = delete;
  InterruptibleReading& operator=(const InterruptibleReading&) = delete;

private:
  struct sigaction previous_ {};
  sigset_t mask_{};
};

std::wstring_view withoutLineEnd(std::wstring_view line) {
  if (!line.empty() && line.back() == L'\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
  return line;
}

}  // namespace

void runRepl(EvaluationSession& session, StandardInput& in, OutputStream& out) {
  const bool terminal = isatty(in.fd()) == 1;
  // Only for showing characters as the terminal expects them; texts stay bytes throughout.
  if (terminal) std::setlocale(LC_CTYPE, "");

  const std::unique_ptr<HistoryW, decltype(&history_wend)> history(history_winit(), &history_wend);
  const std::unique_ptr<EditLine, decltype(&el_end)> editor(el_init("korvel", stdin, stdout, stderr), &el_end);
  if (!history || !editor) throw std::runtime_error("cannot start the line editor");
  HistEventW event;
  history_w(history.get(), &event, H_SETSIZE, kHistorySize);

  Reader reader(in, out, terminal);
  EditLine* const e = editor.get();
  el_set(e, EL_CLIENTDATA, &reader);
  el_set(e, EL_GETCFN, &readCharacter);
  el_wset(e, EL_HIST, history_w, history.get());
  el_set(e, EL_PROMPT, &promptText);
  el_set(e, EL_EDITOR, "emacs");
  // The editor keeps the terminal right across suspension and resizing, and puts it back when a
  // signal ends the command.
  el_set(e, EL_SIGNAL, 1);
  el_set(e, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  el_source(e, nullptr);

  for (;;) {
    int count = 0;
    const wchar_t* line = nullptr;
    {
      std::optional<InterruptibleReading> interruptible;
      if (terminal) interruptible.emplace(reader);
      line = el_wgets(e, &count);
    }
    if (reader.failure) throw *reader.failure;
    if (reader.interrupted) {
      reader.interrupted = false;
      continue;
    }
    if (!line || count <= 0) break;
    const std::wstring_view characters = withoutLineEnd(std::wstring_view(line, static_cast<std::size_t>(count)));
    // An empty line at a prompt is a key pressed by habit, not a text to evaluate.
    if (characters.empty()) continue;
    history_w(history.get(), &event, H_ENTER, std::wstring(characters).c_str());
    session.answer(encodeCharacters(characters));
  }
  // End of input at a terminal leaves the cursor after the prompt; the shell's starts below it.
  if (terminal) out.write("\n");
}

}  // namespace korvel::cli
