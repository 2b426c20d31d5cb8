// Byte streams: the abstract TStream with a position, and its file, memory and string forms.
// Streams move bytes only; text encodings are applied above them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Read and Write move up to count bytes at the position and advance it; Read answers fewer
  // at the end of the data. Failures of the medium raise EStreamError.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  // Answers the new position. A position before the start raises EStreamError; one past the
  // end is allowed and a later Write fills the gap with zeros.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() const { return GetPosition(); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }
  virtual int64_t Size() const;
  // Truncates or extends; a position past the new end moves to the end.
  virtual void SetSize(int64_t size);

  // All or nothing: raise EStreamError "Stream read error" / "Stream write error" when fewer
  // than count bytes could be moved.
  void ReadBuffer(void* buffer, std::size_t count);
  void WriteBuffer(const void* buffer, std::size_t count);

  // Copies count bytes from source's position, or the whole of source from its start when
  // count is 0 or negative. Answers the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);

 protected:
  virtual int64_t GetPosition() const;
};

enum TFileMode : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,  // creates or truncates, then reads and writes
};

// A file opened by name. Failing to open raises EStreamError naming the file and the reason.
class TFileStream : public TStream {
 public:
  TFileStream(std::string fileName, TFileMode mode);
  ~TFileStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() const override;
  void SetSize(int64_t size) override;

  const std::string& FileName() const { return fileName_; }

 protected:
  int64_t GetPosition() const override;

 private:
  [[noreturn]] void Fail(std::string_view what, int error) const;

  std::string fileName_;
  int fd_ = -1;
};

// Bytes held in memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;

  void* Memory() { return data_.data(); }
  const void* Memory() const { return data_.data(); }
  void Clear();

 protected:
  int64_t GetPosition() const override { return position_; }

  std::string data_;
  int64_t position_ = 0;
};

// A memory stream whose bytes are read and written as a string.
class TStringStream : public TMemoryStream {
 public:
  TStringStream() = default;
  explicit TStringStream(std::string data) { data_ = std::move(data); }

  const std::string& DataString() const { return data_; }
  // Reads up to count bytes from the position.
  std::string ReadString(std::size_t count);
  void WriteString(std::string_view text) { WriteBuffer(text.data(), text.size()); }
};

}  // namespace quillon
