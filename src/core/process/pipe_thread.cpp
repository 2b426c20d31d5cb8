#include "core/process/pipe_thread.h"

#include <cerrno>

#include "core/process/pipe.h"
#include "core/utils/encodings.h"

namespace quillon {

TKWPipeThread::~TKWPipeThread() {
  // The concrete thread has shut down in its own destructor; this is the last resort.
  if (thread_.Valid()) {
    MarkTerminated();
    Wake();
    thread_.Wait();
  }
}

void TKWPipeThread::Start() { thread_ = RunOnReusableThread(0, [this] { Execute(); }); }

void TKWPipeThread::Execute() {
  while (OkToExecute()) PipeThreadExecute();
  OnComplete();
  done_.store(true, std::memory_order_release);
}

void TKWPipeThread::ShutDown() {
  MarkTerminated();
  Wake();
  if (!thread_.Valid()) return;
  thread_.Wait();
  thread_ = {};
}

TKWPipeReader::TKWPipeReader(TKWPipe* pipe, const TEncoding& encoding, TReadProc readProc)
    : TKWPipeThread(pipe),
      decoder_(std::make_unique<TTextDecoder>(encoding)),
      splitter_(std::move(readProc)) {
  // Non-blocking reads let ShutDown take what is there without waiting for the end of the
  // data, which a grandchild holding the pipe open may never send.
  if (pipe_ != nullptr && pipe_->CanRead()) OsSetNonBlocking(pipe_->ReadHandle(), true);
  endOfData_ = pipe_ == nullptr || !pipe_->CanRead();
  Start();
}

TKWPipeReader::~TKWPipeReader() { ShutDown(); }

void TKWPipeReader::ShutDown() { TKWPipeThread::ShutDown(); }

const TEncoding& TKWPipeReader::GetEncoding() const { return decoder_->Encoding(); }

void TKWPipeReader::PipeThreadExecute() {
  const int got = pipe_->ReadBuffer(buffer_, kBufferSize);
  if (got > 0) {
    decoded_.clear();
    decoder_->Decode(std::string_view(buffer_, static_cast<std::size_t>(got)), decoded_);
    splitter_.Add(decoded_);
    return;
  }
  if (got < 0 && pipe_->LastError() == EAGAIN) {
    // Nothing there: after ShutDown that is the end; before it, sleep until there is.
    if (Terminated()) {
      endOfData_ = true;
    } else {
      pipe_->WaitReadable(WakeHandle());
    }
    return;
  }
  endOfData_ = true;  // the end of the data, or a failed read
}

void TKWPipeReader::OnComplete() {
  decoded_.clear();
  decoder_->Decode({}, decoded_, true);
  splitter_.Add(decoded_);
  splitter_.Finish();
}

TKWPipeWriter::TKWPipeWriter(TKWPipe* pipe) : TKWPipeThread(pipe) {
  // A child that stops reading must not be able to hold the writer past ShutDown.
  if (pipe_ != nullptr && pipe_->CanWrite()) OsSetNonBlocking(pipe_->WriteHandle(), true);
  Start();
}

TKWPipeWriter::~TKWPipeWriter() { ShutDown(); }

void TKWPipeWriter::Write(std::string_view bytes) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    buffer_.append(bytes);
  }
  event_.SetEvent();
}

void TKWPipeWriter::ShutDown() {
  MarkTerminated();
  event_.SetEvent();
  TKWPipeThread::ShutDown();
}

void TKWPipeWriter::PipeThreadExecute() {
  if (Terminated()) return;
  state_.store(TKWPipeWriterState::wsBlocking, std::memory_order_release);
  event_.WaitFor(INFINITE);
  state_.store(TKWPipeWriterState::wsNone, std::memory_order_release);
  if (Terminated()) return;
  std::string pending;
  {
    std::lock_guard<std::mutex> lock(lock_);
    pending.swap(buffer_);
  }
  if (pending.empty() || broken_ || pipe_ == nullptr) return;
  state_.store(TKWPipeWriterState::wsWriting, std::memory_order_release);
  if (pipe_->WriteString(pending, WakeHandle()) < 0 && pipe_->LastError() == EPIPE) broken_ = true;
  state_.store(TKWPipeWriterState::wsNone, std::memory_order_release);
}

}  // namespace quillon
