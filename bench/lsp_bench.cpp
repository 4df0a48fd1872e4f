// The language server's answer to formatting the benchmark's 100,000-line module, timed from the
// first byte of its didOpen to the last byte of the answer, through pipes as an editor talks to
// it, beside tamrin-indent's in-memory run over the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <iostream>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "generated_module.h"
#include "lsp/language_server.h"
#include "reindent_module.h"

namespace {

constexpr int kLines = 100'000;

const std::string& module() {
  static const std::string bytes = bench::generatedModule(kLines, 6);
  return bytes;
}

// The server's ends of the pipes, buffered as standard input and output are.
class FdReadBuffer : public std::streambuf {
public:
  explicit FdReadBuffer(int fd) : fd_(fd) {}

protected:
  int_type underflow() override {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_[0]);
  }

private:
  int fd_;
  std::array<char, 65536> buffer_;
};

class FdWriteBuffer : public std::streambuf {
public:
  explicit FdWriteBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override {
    for (char* p = pbase(); p < pptr();) {
      const ssize_t written = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (written <= 0) return -1;
      p += written;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return 0;
  }

private:
  int fd_;
  std::array<char, 65536> buffer_;
};

std::string framed(const nlohmann::json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void writeAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) throw std::runtime_error("the server stopped reading");
    done += static_cast<std::size_t>(written);
  }
}

// Reads one message from the server into `body`: the header a byte at a time, then the body at
// once into room made for it, so that the client's own copies cost next to nothing.
void readMessage(int fd, std::string& body) {
  std::string header;
  while (!header.ends_with("\r\n\r\n")) {
    char c;
    if (::read(fd, &c, 1) != 1) throw std::runtime_error("the server's output ended");
    header += c;
  }
  body.resize(std::stoul(header.substr(16)));  // after "Content-Length: "
  for (std::size_t done = 0; done < body.size();) {
    const ssize_t got = ::read(fd, body.data() + done, body.size() - done);
    if (got <= 0) throw std::runtime_error("the server's output ended");
    done += static_cast<std::size_t>(got);
  }
}

void BM_CommandRun(benchmark::State& state) {
  for (auto _ : state) {
    std::string written = tamrin::cli::reindentModule(module());
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_CommandRun)->Unit(benchmark::kMillisecond);

void BM_ServerFormatting(benchmark::State& state) {
  int toServer[2];
  int fromServer[2];
  if (::pipe(toServer) != 0 || ::pipe(fromServer) != 0) {
    state.SkipWithError("no pipes");
    return;
  }
  std::thread server([&] {
    FdReadBuffer input(toServer[0]);
    FdWriteBuffer output(fromServer[1]);
    std::istream in(&input);
    std::ostream out(&output);
    tamrin::lsp::runLanguageServer(in, out, std::cerr);
    ::close(fromServer[1]);
  });
  std::string answer;
  writeAll(toServer[1], framed({{"jsonrpc", "2.0"},
                                {"id", 0},
                                {"method", "initialize"},
                                {"params", {{"capabilities", nlohmann::json::object()}}}}));
  readMessage(fromServer[0], answer);

  const std::string uri = "file:///Calculs.cls";
  const std::string open = framed(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didOpen"},
       {"params", {{"textDocument", {{"uri", uri}, {"languageId", "vb"}, {"version", 1}, {"text", module()}}}}}});
  const std::string format =
      framed({{"jsonrpc", "2.0"},
              {"id", 1},
              {"method", "textDocument/formatting"},
              {"params", {{"textDocument", {{"uri", uri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", false}}}}}});
  const std::string close =
      framed({{"jsonrpc", "2.0"}, {"method", "textDocument/didClose"}, {"params", {{"textDocument", {{"uri", uri}}}}}});
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    writeAll(toServer[1], open);
    writeAll(toServer[1], format);
    readMessage(fromServer[0], answer);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    writeAll(toServer[1], close);
  }
  // Read once, after the runs: a tree of the answer's many objects would weigh on the next run.
  state.counters["edits"] = static_cast<double>(nlohmann::json::parse(answer).at("result").size());
  writeAll(toServer[1], framed({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}) +
                            framed({{"jsonrpc", "2.0"}, {"method", "exit"}}));
  server.join();
  for (const int fd : {toServer[0], toServer[1], fromServer[0]}) ::close(fd);
}
BENCHMARK(BM_ServerFormatting)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
