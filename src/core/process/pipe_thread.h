// The threads that serve a child's pipes: a reader per redirected output stream, turning the
// child's bytes into text lines, and a writer feeding its standard input. Both block on the
// pipe (or their event) while nothing happens, and wake at once for ShutDown.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/event.h"
#include "core/base/reusable_threads.h"
#include "core/process/output_line_splitter.h"
#include "platform/os_pipe.h"

namespace quillon {

class TEncoding;
class TKWPipe;
class TTextDecoder;

class TKWPipeThread {
 public:
  explicit TKWPipeThread(TKWPipe* pipe) : pipe_(pipe) {}
  virtual ~TKWPipeThread();
  TKWPipeThread(const TKWPipeThread&) = delete;
  TKWPipeThread& operator=(const TKWPipeThread&) = delete;

  // Asks the thread to finish and waits until it has.
  virtual void ShutDown();
  bool Done() const noexcept { return done_.load(std::memory_order_acquire); }

 protected:
  // The concrete thread calls this as the last step of its constructor, so the thread never
  // meets a half-built object.
  void Start();
  bool Terminated() const noexcept { return terminated_.load(std::memory_order_acquire); }
  void MarkTerminated() { terminated_.store(true, std::memory_order_release); }
  int WakeHandle() const noexcept { return wakeup_.Fd(); }
  void Wake() { wakeup_.Signal(); }

  virtual void Execute();
  virtual bool OkToExecute() { return !Terminated(); }
  virtual void PipeThreadExecute() = 0;
  virtual void OnComplete() {}

  TKWPipe* pipe_;  // not owned

 private:
  std::atomic<bool> terminated_{false};
  std::atomic<bool> done_{false};
  TOsWakeup wakeup_;
  // From the reusable threads: a program run starts one reader per stream, and making a
  // thread each time was a good part of a short program's cost.
  TReusableThreadHandle thread_;
};

class TKWPipeReader final : public TKWPipeThread {
 public:
  using TReadProc = std::function<void(std::string line)>;

  // Reads the pipe until its end, decoding with its own copy of encoding and handing each
  // line to readProc on the reader's thread.
  TKWPipeReader(TKWPipe* pipe, const TEncoding& encoding, TReadProc readProc);
  ~TKWPipeReader() override;

  // Reads what the pipe holds at this moment (all the child wrote, once it has ended), hands
  // on the unfinished line, and stops.
  void ShutDown() override;
  const TEncoding& GetEncoding() const;

 protected:
  bool OkToExecute() override { return !endOfData_; }
  void PipeThreadExecute() override;
  void OnComplete() override;

 private:
  static constexpr int kBufferSize = 8192;

  std::unique_ptr<TTextDecoder> decoder_;
  TOutputLineSplitter splitter_;
  std::string decoded_;
  bool endOfData_ = false;
  char buffer_[kBufferSize];
};

enum class TKWPipeWriterState { wsNone, wsBlocking, wsWriting };

class TKWPipeWriter final : public TKWPipeThread {
 public:
  explicit TKWPipeWriter(TKWPipe* pipe);
  ~TKWPipeWriter() override;

  // Queues bytes for the child; safe from any thread.
  void Write(std::string_view bytes);
  // Stops the thread; a write that waits on a child that does not read is abandoned.
  void ShutDown() override;
  TKWPipeWriterState State() const noexcept { return state_.load(std::memory_order_acquire); }

 protected:
  void PipeThreadExecute() override;

 private:
  std::mutex lock_;
  std::string buffer_;  // guarded by lock_
  TEvent event_{false, false};
  std::atomic<TKWPipeWriterState> state_{TKWPipeWriterState::wsNone};
  bool broken_ = false;  // the child closed its end; later text is dropped
};

}  // namespace quillon
