#include "plugins/cdburner/disc/burn_writers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "plugins/cdburner/disc/burn_drive.h"
#include "plugins/cdburner/disc/burn_sessions.h"
#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/media_profiles.h"

namespace quillon {

namespace {

constexpr int64_t kWriteBlockSize = 2048;
// How often a running job is asked how far it is.
constexpr auto kPollInterval = std::chrono::milliseconds(50);
// The buffer between the image and the recorder: 16384 blocks, 32 MiB. The library refills it
// in rounds, so a burn to a file is about as fast as the buffer is large: 4 MiB gave a quarter
// of the speed of 32 MiB on a local disk.
constexpr int kFifoChunks = 16384;

void WaitWhileSpawning(burn::burn_drive& drive) {
  const burnlib::TLibrary& f = burnlib::Library();
  while (f.burn_drive_get_status(&drive, nullptr) == burn::BURN_DRIVE_SPAWNING) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int32_t WriteActionOf(burn::burn_drive_status status) {
  switch (status) {
    case burn::BURN_DRIVE_WRITING:
    case burn::BURN_DRIVE_WRITING_LEADIN:
    case burn::BURN_DRIVE_WRITING_LEADOUT:
    case burn::BURN_DRIVE_WRITING_PREGAP:
      return disc_write_actions::kWritingData;
    case burn::BURN_DRIVE_CLOSING_TRACK:
    case burn::BURN_DRIVE_CLOSING_SESSION:
      return disc_write_actions::kFinalization;
    default:
      return disc_write_actions::kInitializingHardware;
  }
}

// The image as the recorder library reads it: a source of its own over the image stream, whose
// failure is kept for the writer to raise.
struct TStreamSourceData {
  IDiscImageStream* Stream = nullptr;
  int64_t Size = 0;
  std::string Error;
};

int ReadStream(burn::burn_source* source, unsigned char* buffer, int size) {
  auto& data = *static_cast<TStreamSourceData*>(source->data);
  try {
    return int(data.Stream->Read(buffer, std::size_t(size)));
  } catch (const std::exception& e) {
    data.Error = e.what();
    return -1;
  }
}
off_t StreamSize(burn::burn_source* source) { return off_t(static_cast<TStreamSourceData*>(source->data)->Size); }
int KeepSize(burn::burn_source*, off_t) { return 1; }
void KeepData(burn::burn_source*) {}  // the writer owns the data

burn::burn_source* NewStreamSource(TStreamSourceData& data) {
  // The library frees the structure itself when the last reference goes.
  auto* source = static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source)));
  if (!source) throw std::bad_alloc();
  source->refcount = 1;
  source->get_size = StreamSize;
  source->set_size = KeepSize;
  source->free_data = KeepData;
  source->data = &data;
  source->version = 1;
  source->read_xt = ReadStream;
  return source;
}

// The objects of one write job, freed on every path.
struct TWriteJob {
  const burnlib::TLibrary& f;
  burn::burn_source* Source = nullptr;
  burn::burn_source* Fifo = nullptr;
  burn::burn_disc* Disc = nullptr;
  burn::burn_session* Session = nullptr;
  burn::burn_track* Track = nullptr;
  burn::burn_write_opts* Options = nullptr;
  ~TWriteJob() {
    if (Options) f.burn_write_opts_free(Options);
    if (Disc) f.burn_disc_free(Disc);
    if (Session) f.burn_session_free(Session);
    if (Track) f.burn_track_free(Track);
    if (Fifo) f.burn_source_free(Fifo);
    if (Source) f.burn_source_free(Source);
  }
};

class TBurnDataWriter final : public IDiscDataWriter {
 public:
  explicit TBurnDataWriter(TBurnDrive& drive) : drive_(drive) {}

  void SetClientName(const std::string&) override {}
  void SetForceMediaToBeClosed(bool value) override { close_ = value; }
  bool IsRecorderSupported() override { return drive_.TryGrab(); }
  // A drive that cannot be taken yet (its tray open, say) has no medium to offer; asking again
  // later may find one.
  bool IsCurrentMediaSupported() override {
    try {
      return drive_.MediumSupported();
    } catch (const EDiscError&) {
      return false;
    }
  }
  int32_t CurrentPhysicalMediaType() override { return drive_.PhysicalMediaType(); }
  bool MediaHeuristicallyBlank() override { return drive_.Status() == burn::BURN_DISC_BLANK; }
  std::unique_ptr<IDiscSessions> MultisessionInterfaces() override;
  // The recorder library cannot read back what it wrote.
  bool OffersBurnVerification() override { return false; }
  void SetBurnVerificationLevel(int32_t) override {}
  void SetUpdate(TUpdate update) override { update_ = std::move(update); }
  void Write(IDiscImageStream& stream) override;
  void CancelWrite() override {
    cancelled_.store(true);
    burnlib::Library().burn_drive_cancel(&drive_.Grab());
  }

 private:
  void Start(TWriteJob& job, IDiscImageStream& stream, TStreamSourceData& data, bool overwriteable);
  void Follow(burn::burn_drive& drive);
  void Finish(IDiscImageStream& stream, bool overwriteable);

  TBurnDrive& drive_;
  bool close_ = false;
  TUpdate update_;
  std::atomic<bool> cancelled_{false};
};

std::unique_ptr<IDiscSessions> TBurnDataWriter::MultisessionInterfaces() {
  const burnlib::TLibrary& f = burnlib::Library();
  burn::burn_drive& drive = drive_.Grab();
  const int64_t next = drive_.NextWritableBlock();
  burn::isoburn_read_opts* options = nullptr;
  if (f.isoburn_ropt_new(&options, 0) <= 0) drive_.Fail(kDiscErrorRecorder, "The session reader cannot start");
  f.isoburn_ropt_set_extensions(options, isoburn_ropt_noiso1999 | isoburn_ropt_noaaip | isoburn_ropt_noacl |
                                             isoburn_ropt_noea);
  IsoImage* image = nullptr;
  const int read = f.isoburn_read_image(&drive, options, &image);
  f.isoburn_ropt_destroy(&options, 0);
  if (read <= 0 || !image) {
    drive_.Fail(kDiscErrorRecorder, "The last session of the medium in " + drive_.Address() + " cannot be read");
  }
  return std::make_unique<TBurnSessions>(image, next);
}

void TBurnDataWriter::Write(IDiscImageStream& stream) {
  cancelled_.store(false);
  burn::burn_drive& drive = drive_.Grab();
  if (!drive_.MediumSupported()) RaiseDiscError(kDiscErrorNoMedia);
  const bool overwriteable = IsOverwriteableProfile(drive_.Profile());
  const int64_t blocks = (stream.Size() + kWriteBlockSize - 1) / kWriteBlockSize;
  if (blocks > drive_.FreeBlocks()) RaiseDiscError(kDiscErrorImageTooLarge);
  TStreamSourceData data;
  data.Stream = &stream;
  data.Size = stream.Size();
  TWriteJob job{burnlib::Library()};
  Start(job, stream, data, overwriteable);
  Follow(drive);
  const std::string failure = drive_.DrainMessages();
  if (cancelled_.load()) RaiseDiscError(kDiscErrorCanceled);
  if (!data.Error.empty()) throw EDiscError(kDiscErrorRecorder, data.Error);
  if (!burnlib::Library().burn_drive_wrote_well(&drive)) {
    throw EDiscError(kDiscErrorRecorder, failure.empty() ? "The recorder did not write the image" : failure);
  }
  Finish(stream, overwriteable);
  if (update_) update_(*this, {blocks, blocks, disc_write_actions::kCompleted});
}

void TBurnDataWriter::Start(TWriteJob& job, IDiscImageStream& stream, TStreamSourceData& data, bool overwriteable) {
  const burnlib::TLibrary& f = job.f;
  burn::burn_drive& drive = drive_.Grab();
  job.Source = NewStreamSource(data);
  job.Fifo = f.burn_fifo_source_new(job.Source, int(kWriteBlockSize), kFifoChunks, 0);
  job.Disc = f.burn_disc_create();
  job.Session = f.burn_session_create();
  job.Track = f.burn_track_create();
  job.Options = f.burn_write_opts_new(&drive);
  if (!job.Fifo || !job.Disc || !job.Session || !job.Track || !job.Options) {
    drive_.Fail(kDiscErrorRecorder, "The recorder library cannot set up the write");
  }
  f.burn_track_define_data(job.Track, 0, 0, 1, BURN_MODE1);
  f.burn_track_set_source(job.Track, job.Fifo);
  f.burn_session_add_track(job.Session, job.Track, BURN_POS_END);
  f.burn_disc_add_session(job.Disc, job.Session, BURN_POS_END);
  f.burn_write_opts_set_perform_opc(job.Options, 0);
  // A medium written in sessions stays open for more unless it is to be closed; one written in
  // place has no sessions of its own to close.
  f.burn_write_opts_set_multi(job.Options, (!close_ && !overwriteable) ? 1 : 0);
  char reasons[BURN_REASONS_LEN] = {};
  if (f.burn_write_opts_auto_write_type(job.Options, job.Disc, reasons, 0) == burn::BURN_WRITE_NONE) {
    drive_.Fail(kDiscErrorRecorder, std::string("The recorder offers no way to write this image: ") + reasons);
  }
  if (overwriteable) f.burn_write_opts_set_start_byte(job.Options, off_t(stream.StartBlock() * kWriteBlockSize));
  // A pseudo-drive's file is synced once, at the end of the burn, instead of every 16 MB, which
  // held a local disk to half its speed; the burn still ends only when the data is on the disk.
  if (!drive_.PseudoDriveFile().empty()) f.burn_write_opts_set_stdio_fsync(job.Options, 1);
  f.burn_disc_write(job.Options, job.Disc);
  WaitWhileSpawning(drive);
}

void TBurnDataWriter::Follow(burn::burn_drive& drive) {
  const burnlib::TLibrary& f = burnlib::Library();
  TDataWriterProgress last{-1, -1, -1};
  for (;;) {
    burn::burn_progress progress{};
    const burn::burn_drive_status status = f.burn_drive_get_status(&drive, &progress);
    if (status == burn::BURN_DRIVE_IDLE) break;
    const TDataWriterProgress now{progress.sectors, progress.sector, WriteActionOf(status)};
    if (update_ && (now.TotalSectors != last.TotalSectors || now.WrittenSectors != last.WrittenSectors ||
                    now.CurrentAction != last.CurrentAction)) {
      update_(*this, now);
      last = now;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

void TBurnDataWriter::Finish(IDiscImageStream& stream, bool overwriteable) {
  const std::string_view head = stream.Head();
  if (overwriteable && !head.empty()) {
    std::string copy(head);
    if (burnlib::Library().burn_random_access_write(&drive_.Grab(), 0, copy.data(), off_t(copy.size()), 1) <= 0) {
      drive_.Fail(kDiscErrorRecorder, "The recorder did not write the session table");
    }
  }
  // A file taken as a medium ends where its last session ends, as a disc holds nothing more.
  const std::string file = drive_.PseudoDriveFile();
  struct stat info {};
  const off_t end = off_t(stream.StartBlock() * kWriteBlockSize + stream.Size());
  if (!file.empty() && ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > end) {
    if (::truncate(file.c_str(), end) != 0) {
      throw EDiscError(kDiscErrorRecorder, "The pseudo-drive " + file + " cannot be cut to its image's size");
    }
  }
}

class TBurnEraser final : public IDiscEraser {
 public:
  explicit TBurnEraser(TBurnDrive& drive) : drive_(drive) {}

  void SetClientName(const std::string&) override {}
  void SetFullErase(bool value) override { full_ = value; }
  bool IsRecorderSupported() override { return drive_.TryGrab(); }
  bool IsCurrentMediaSupported() override {
    const burn::burn_disc_status status = drive_.Status();
    return status != burn::BURN_DISC_EMPTY && status != burn::BURN_DISC_UNREADY;
  }
  int32_t CurrentPhysicalMediaType() override { return drive_.PhysicalMediaType(); }
  void SetUpdate(TUpdate update) override { update_ = std::move(update); }
  void EraseMedia() override {
    const burnlib::TLibrary& f = burnlib::Library();
    burn::burn_drive& drive = drive_.Grab();
    if (!f.burn_disc_erasable(&drive)) {
      drive_.DrainMessages();
      RaiseDiscError(kDiscErrorNotErasable);
    }
    f.burn_disc_erase(&drive, full_ ? 0 : 1);
    WaitWhileSpawning(drive);
    for (;;) {
      burn::burn_progress progress{};
      if (f.burn_drive_get_status(&drive, &progress) == burn::BURN_DRIVE_IDLE) break;
      if (update_) update_(progress.sector, progress.sectors);
      std::this_thread::sleep_for(kPollInterval);
    }
    const std::string failure = drive_.DrainMessages();
    if (!f.burn_drive_wrote_well(&drive)) {
      throw EDiscError(kDiscErrorRecorder, failure.empty() ? "The recorder did not erase the medium" : failure);
    }
  }

 private:
  TBurnDrive& drive_;
  bool full_ = true;
  TUpdate update_;
};

}  // namespace

std::unique_ptr<IDiscDataWriter> NewBurnDataWriter(TBurnDrive& drive) { return std::make_unique<TBurnDataWriter>(drive); }
std::unique_ptr<IDiscEraser> NewBurnEraser(TBurnDrive& drive) { return std::make_unique<TBurnEraser>(drive); }

}  // namespace quillon
