#include "core/utils/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/utils/encodings.h"
#include "core/utils/file_reader.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const std::string kWriterCafe = "caf\xC3\xA9";

// Names in the folder; a failed or finished write leaves no temporary file behind.
std::vector<std::string> Listing(const TempFolder& temp) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileWriter, EncodingsAndMarks) {
  TempFolder temp;
  struct Case {
    const TEncoding* encoding;
    bool writeBOM;
    std::string bytes;
  };
  const Case cases[] = {
      {nullptr, true, std::string("\xFF\xFE" "c\0a\0f\0\xE9\0", 10)},  // no encoding: UTF-16 LE
      {nullptr, false, std::string("c\0a\0f\0\xE9\0", 8)},
      {&TEncoding::Utf16BE(), true, std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10)},
      {&TEncoding::Utf8(), true, "\xEF\xBB\xBF" + kWriterCafe},
      {&TEncoding::Utf8(), false, kWriterCafe},
      {&TEncoding::Ansi(), true, "caf\xE9"},  // no mark to write
      {&TEncoding::Ascii(), false, "caf?"},
  };
  for (const Case& c : cases) {
    const std::string file = temp / "out.txt";
    TFileWriter::SaveToFile(file, kWriterCafe, c.writeBOM, c.encoding);
    EXPECT_EQ(TempFolder::Read(file), c.bytes) << (c.encoding ? c.encoding->Name() : "none") << c.writeBOM;
    // What is written reads back; UTF-16 without its mark only when the reader is told.
    const TEncoding* encoding = c.encoding != nullptr || c.writeBOM ? c.encoding : &TEncoding::Utf16();
    if (c.encoding != &TEncoding::Ascii()) {
      EXPECT_EQ(TFileReader::LoadFromFile(file, encoding), kWriterCafe);
    }
  }
  EXPECT_EQ(Listing(temp), std::vector<std::string>{"out.txt"});
}

TEST(FileWriter, StreamContentIsCopiedAsItIs) {
  TempFolder temp;
  TStringStream source("\xE9 raw");
  source.SetPosition(3);  // the whole content is copied all the same
  TFileWriter::SaveToFile(temp / "s.txt", source, true, &TEncoding::Utf8());
  EXPECT_EQ(TempFolder::Read(temp / "s.txt"), "\xEF\xBB\xBF\xE9 raw");
}

TEST(FileWriter, ReplacingKeepsPermissionsAndFollowsLinks) {
  TempFolder temp;
  const std::string target = temp.Write("target.txt", "old");
  ::chmod(target.c_str(), 0640);
  fs::create_symlink("target.txt", temp / "link.txt");
  TFileWriter::SaveToFile(temp / "link.txt", "new", false, &TEncoding::Utf8());
  EXPECT_TRUE(fs::is_symlink(temp / "link.txt"));
  EXPECT_EQ(TempFolder::Read(target), "new");
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Listing(temp), (std::vector<std::string>{"link.txt", "target.txt"}));
}

// A source that fails half-way.
class FailingStream : public TStringStream {
 public:
  FailingStream() : TStringStream(std::string(200000, 'x')) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    if (Position() > 100000) throw EStreamError("Stream read error");
    return TStringStream::Read(buffer, count);
  }
};

TEST(FileWriter, AFailureLosesNothing) {
  TempFolder temp;
  const std::string file = temp.Write("keep.txt", "precious");
  FailingStream source;
  EXPECT_THROW(TFileWriter::SaveToFile(file, source, false, nullptr), EStreamError);
  EXPECT_EQ(TempFolder::Read(file), "precious");
  EXPECT_EQ(Listing(temp), std::vector<std::string>{"keep.txt"});

  // The folder cannot take the new file.
  const std::string inFile = file + "/x.txt";
  try {
    TFileWriter::SaveToFile(inFile, "data", false, nullptr);
    FAIL() << "no exception";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + inFile + "\". Not a directory");
  }

  // A folder of the name is not replaced.
  fs::create_directory(temp / "dir");
  EXPECT_THROW(TFileWriter::SaveToFile(temp / "dir", "data", false, nullptr), EStreamError);
  EXPECT_TRUE(fs::is_directory(temp / "dir"));
  EXPECT_EQ(Listing(temp), (std::vector<std::string>{"dir", "keep.txt"}));
}

TEST(FileWriter, Modes) {
  TempFolder temp;
  const std::string missing = temp / "missing.txt";
  try {
    TFileWriter::SaveToFile(missing, "x", fmOpenWrite, false, nullptr);
    FAIL() << "no exception";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  EXPECT_FALSE(fs::exists(missing));

  // An existing file is replaced whole: no tail of the old content stays behind.
  const std::string file = temp.Write("x.txt", "a much longer old content");
  TFileWriter::SaveToFile(file, "short", fmOpenReadWrite, false, &TEncoding::Utf8());
  EXPECT_EQ(TempFolder::Read(file), "short");
  EXPECT_THROW(TFileWriter::SaveToFile(file, "x", fmOpenRead, false, nullptr), EStreamError);
  EXPECT_EQ(TempFolder::Read(file), "short");
}

}  // namespace
}  // namespace quillon
