// The image tree written by libisofs: ISO 9660 with Rock Ridge always, so Linux readers see every
// name and time as given, Joliet when asked, no UDF (no Debian library writes it), and an El
// Torito entry whose boot file is in no directory of the image. The names the main tree had to
// change are read back from the finished image's folders and reported.
// libisofs is opened and started on the first image written (see isofs_library.h). An image for
// a recorder starts where its medium's next session does; one that imports the last session
// adds its new names to that session's tree and refers to the old files where they are.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

#include "plugins/cdburner/disc/burn_sessions.h"
#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/disc_image.h"
#include "plugins/cdburner/disc/disc_master.h"
#include "plugins/cdburner/disc/image_directories.h"
#include "plugins/cdburner/disc/image_name_changes.h"
#include "plugins/cdburner/disc/image_tree.h"
#include "plugins/cdburner/disc/isofs_library.h"

namespace quillon {

namespace {

constexpr uint32_t kBlockSize = 2048;

[[noreturn]] void FailWrite(int result, const std::string& what) {
  throw EDiscError(kDiscErrorImageWrite, what + " : " + isofs::Library().iso_error_to_msg(result));
}

// The blocks each kind of medium holds, for an image sized for a media type.
int64_t DefaultBlocksFor(int32_t mediaType) {
  switch (mediaType) {
    case 1: case 2: case 3: return 359847;               // CD
    case 4: case 5: case 6: case 7: case 9: case 10: return 2295104;  // DVD
    case 8: case 11: case 13: return 4173824;            // dual-layer DVD
    case 17: case 18: case 19: return 12219392;          // BD
    default: return 0;                                   // a disk: no limit
  }
}

// The blocks at the start of a medium overwritten in place that each session rewrites.
constexpr std::size_t kHeadSize = 64 * 1024;
// The most of an image read ahead to check its names; its folders come first, and an image
// whose folders take more is written unchecked.
constexpr int64_t kMaxReadAhead = int64_t(64) << 20;

// As on read-only media without Rock Ridge: owned by no one, readable by all, writable by none,
// and executable by all where the source was by anyone.
void SetReaderAttributes(IsoNode* node, bool folder) {
  const isofs::TLibrary& iso = isofs::Library();
  const bool executable = folder || (iso.iso_node_get_permissions(node) & 0111) != 0;
  iso.iso_node_set_permissions(node, executable ? 0555 : 0444);
  iso.iso_node_set_uid(node, 0);
  iso.iso_node_set_gid(node, 0);
}

void SetTimes(IsoNode* node, time_t modified, time_t accessed, time_t changed) {
  const isofs::TLibrary& iso = isofs::Library();
  iso.iso_node_set_mtime(node, modified);
  iso.iso_node_set_atime(node, accessed);
  iso.iso_node_set_ctime(node, changed);
}

class TIsoImageStream final : public IDiscImageStream {
 public:
  TIsoImageStream(int64_t startBlock, std::string head) : startBlock_(startBlock), head_(std::move(head)) {}
  ~TIsoImageStream() override {
    if (!source_) return;
    // A stream given up before its end stops the writer's thread first.
    if (!ended_) source_->cancel(source_);
    source_->free_data(source_);
    std::free(source_);
  }
  TIsoImageStream(const TIsoImageStream&) = delete;
  TIsoImageStream& operator=(const TIsoImageStream&) = delete;

  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    std::size_t done = 0;
    if (aheadAt_ < ahead_.size()) {
      done = std::min(size, ahead_.size() - aheadAt_);
      std::copy_n(ahead_.data() + aheadAt_, done, buffer);
      aheadAt_ += done;
      if (aheadAt_ == ahead_.size()) {
        ahead_ = std::string();
        aheadAt_ = 0;
      }
    }
    return done + ReadSource(buffer + done, size - done);
  }
  int64_t Size() override { return size_; }
  int64_t StartBlock() override { return startBlock_; }
  // A block by its address on the medium, read ahead of the first Read, which still gets it.
  std::string_view Peek(uint32_t block) {
    const std::string where = "block " + std::to_string(block);
    const int64_t end = (int64_t(block) - startBlock_ + 1) * kBlockSize;
    if (int64_t(block) < startBlock_) throw EDiscError(kDiscErrorImageWrite, where + " lies before the image");
    if (end > size_) throw EDiscError(kDiscErrorImageWrite, where + " lies past the image");
    if (end > kMaxReadAhead) {
      throw EDiscError(kDiscErrorImageWrite,
                       "its folders take more than " + std::to_string(kMaxReadAhead >> 20) + " MB");
    }
    if (int64_t(ahead_.size()) < end) {
      const std::size_t had = ahead_.size();
      ahead_.resize(std::size_t(end));
      std::size_t got = 0;
      try {
        got = ReadSource(reinterpret_cast<unsigned char*>(ahead_.data() + had), ahead_.size() - had);
      } catch (const EDiscError&) {
        ahead_.resize(had);  // the stream has failed: later reads raise again
        throw;
      }
      ahead_.resize(had + got);
      if (int64_t(ahead_.size()) < end) throw EDiscError(kDiscErrorImageWrite, "the image ended before " + where);
    }
    return std::string_view(ahead_).substr(std::size_t(end - kBlockSize), kBlockSize);
  }
  std::string_view Head() override { return head_; }
  // The writer fills the head while it writes the image's descriptors.
  std::string& HeadBuffer() { return head_; }
  void Attach(burn_source* source) {
    source_ = source;
    size_ = source->get_size(source);
  }

 private:
  burn_source* source_ = nullptr;
  int64_t size_ = 0;
  int64_t startBlock_;
  std::string head_;
  bool ended_ = false;
  std::string ahead_;  // read by Peek, not yet by Read
  std::size_t aheadAt_ = 0;
  int64_t sourceRead_ = 0;
  bool failed_ = false;

  // The writer answers a request for more than is left with nothing at all, so none is made.
  std::size_t ReadSource(unsigned char* buffer, std::size_t size) {
    if (failed_) throw EDiscError(kDiscErrorImageWrite, "The image writer failed while writing the image");
    std::size_t done = 0;
    while (!ended_ && done < size) {
      const std::size_t left = std::size_t(size_ - sourceRead_);
      const std::size_t want = std::min({size - done, left, std::size_t(1) << 20});
      const int got = want == 0 ? 0 : source_->read_xt(source_, buffer + done, int(want));
      if (got < 0) {
        ended_ = true;
        failed_ = true;
        throw EDiscError(kDiscErrorImageWrite, "The image writer failed while writing the image");
      }
      if (got == 0) ended_ = true;
      done += std::size_t(got);
      sourceRead_ += got;
    }
    return done;
  }
};

class TIsoDiscImage final : public IDiscImage {
 public:
  ~TIsoDiscImage() override;
  void SetMaxMediaBlocksFromDevice(IDiscRecorder& recorder) override {
    freeBlocks_ = recorder.FreeMediaBlocks();
    placement_ = recorder.MediumPlacement();
  }
  void ChooseImageDefaultsForMediaType(int32_t mediaType) override { freeBlocks_ = DefaultBlocksFor(mediaType); }
  void SetFreeMediaBlocks(int64_t blocks) override { freeBlocks_ = blocks; }
  void SetVolumeName(const std::string& name) override { volume_ = name; }
  void SetFileSystemsToCreate(uint32_t mask) override {
    if (mask & disc_file_systems::kUDF) {
      throw EDiscError(kDiscErrorInvalidParameter, "UDF file systems cannot be created on this platform");
    }
    fileSystems_ = mask | disc_file_systems::kISO9660;
  }
  void SetBootImage(const TBootOptions& options) override { boot_ = options; }
  void ImportFileSystem(IDiscSessions& sessions) override;
  void AddDirectory(const std::string& imagePath) override { tree_.AddFolder(imagePath); }
  void AddFile(const std::string& imagePath, const TImageFile& file) override { tree_.AddFile(imagePath, file); }
  TDiscImageResult CreateResultImage() override;

 private:
  void AddChildren(IsoImage* image, IsoDir* dir, const TImageTree::TNode& folder, time_t now);
  void AssignBoot(IsoImage* image, time_t now);
  void ImportNames(IsoDir* dir, const std::string& path);
  // A warning for each name the main tree of the finished image does not show as given.
  std::vector<std::string> CheckNames(TIsoImageStream& stream) const;

  TImageTree tree_;
  TMediumPlacement placement_;
  IsoImage* imported_ = nullptr;  // one reference, held while the image lives
  int64_t freeBlocks_ = 0;
  std::string volume_;
  uint32_t fileSystems_ = disc_file_systems::kISO9660 | disc_file_systems::kJoliet;
  std::optional<TBootOptions> boot_;
};

TIsoDiscImage::~TIsoDiscImage() {
  if (imported_) isofs::Library().iso_image_unref(imported_);
}

void TIsoDiscImage::ImportFileSystem(IDiscSessions& sessions) {
  auto* read = dynamic_cast<TBurnSessions*>(&sessions);
  if (!read) throw EDiscError(kDiscErrorInvalidParameter, "These previous sessions cannot be imported");
  const isofs::TLibrary& iso = isofs::Library();
  iso.iso_image_ref(read->Image());
  if (imported_) iso.iso_image_unref(imported_);
  imported_ = read->Image();
  placement_.StartBlock = read->NextWritableBlock();
  ImportNames(iso.iso_image_get_root(imported_), std::string());
}

void TIsoDiscImage::ImportNames(IsoDir* dir, const std::string& path) {
  const isofs::TLibrary& iso = isofs::Library();
  IsoDirIter* iterator = nullptr;
  if (iso.iso_dir_get_children(dir, &iterator) < 0) return;
  IsoNode* node = nullptr;
  while (iso.iso_dir_iter_next(iterator, &node) == 1) {
    const char* name = iso.iso_node_get_name(node);
    if (!name) continue;
    const std::string childPath = path + "\\" + name;
    const bool folder = iso.iso_node_get_type(node) == LIBISO_DIR;
    try {
      tree_.AddImported(childPath, folder);
    } catch (const EDiscError&) {
      continue;  // a name this tree cannot hold is kept by the session, not offered here
    }
    if (folder) ImportNames(reinterpret_cast<IsoDir*>(node), childPath);
  }
  iso.iso_dir_iter_free(iterator);
}

void TIsoDiscImage::AddChildren(IsoImage* image, IsoDir* dir, const TImageTree::TNode& folder, time_t now) {
  const isofs::TLibrary& iso = isofs::Library();
  for (const auto& child : folder.Children) {
    if (child->Imported) {
      IsoNode* existing = nullptr;
      if (child->Folder && iso.iso_dir_get_node(dir, child->Name.c_str(), &existing) == 1 &&
          iso.iso_node_get_type(existing) == LIBISO_DIR) {
        AddChildren(image, reinterpret_cast<IsoDir*>(existing), *child, now);
      }
      continue;
    }
    if (child->Folder) {
      IsoDir* made = nullptr;
      const int result = iso.iso_tree_add_new_dir(dir, child->Name.c_str(), &made);
      if (result < 0) FailWrite(result, "Cannot add the folder \"" + child->Name + "\"");
      SetReaderAttributes(reinterpret_cast<IsoNode*>(made), true);
      SetTimes(reinterpret_cast<IsoNode*>(made), now, now, now);
      AddChildren(image, made, *child, now);
      continue;
    }
    IsoNode* node = nullptr;
    const int result = iso.iso_tree_add_new_node(image, dir, child->Name.c_str(), child->File.Source.c_str(), &node);
    if (result < 0) FailWrite(result, "Cannot add the file \"" + child->File.Source + "\"");
    SetReaderAttributes(node, false);
    // The source's own times go only where they were asked for.
    const TImageFile& file = child->File;
    SetTimes(node, file.ModifiedTime ? time_t(*file.ModifiedTime) : now,
             file.AccessedTime ? time_t(*file.AccessedTime) : now, now);
  }
}

void TIsoDiscImage::AssignBoot(IsoImage* image, time_t now) {
  if (!boot_) return;
  const isofs::TLibrary& iso = isofs::Library();
  std::string imageName = "boot.img";
  for (int i = 1; tree_.RootHas(imageName); ++i) imageName = "boot.img." + std::to_string(i);
  std::string catalog = "boot.cat";
  for (int i = 1; tree_.RootHas(catalog); ++i) catalog = "boot.cat." + std::to_string(i);
  IsoNode* node = nullptr;
  int result = iso.iso_tree_add_new_node(image, iso.iso_image_get_root(image), imageName.c_str(), boot_->File.c_str(), &node);
  if (result < 0) FailWrite(result, "Cannot add the boot image \"" + boot_->File + "\"");
  SetReaderAttributes(node, false);
  SetTimes(node, now, now, now);
  iso.iso_node_set_hidden(node, LIBISO_HIDE_ON_RR | LIBISO_HIDE_ON_JOLIET | LIBISO_HIDE_BUT_WRITE);
  ElToritoBootImage* entry = nullptr;
  const enum eltorito_boot_media_type type = boot_->Emulation == 0 ? ELTORITO_NO_EMUL : ELTORITO_HARD_DISC_EMUL;
  result = iso.iso_image_set_boot_image(image, ("/" + imageName).c_str(), type, ("/" + catalog).c_str(), &entry);
  if (result < 0) FailWrite(result, "Cannot make the image bootable");
  iso.iso_image_set_boot_catalog_hidden(image, LIBISO_HIDE_ON_RR | LIBISO_HIDE_ON_JOLIET);
  iso.el_torito_set_boot_platform_id(entry, boot_->PlatformId);
  uint8_t id[28] = {};
  for (std::size_t i = 0; i < boot_->Manufacturer.size() && i < sizeof id; ++i) id[i] = uint8_t(boot_->Manufacturer[i]);
  iso.el_torito_set_id_string(entry, id);
}

TDiscImageResult TIsoDiscImage::CreateResultImage() {
  const isofs::TLibrary& iso = isofs::Library();
  IsoImage* image = nullptr;
  int result = 0;
  if (imported_) {
    image = imported_;
    iso.iso_image_ref(image);
    iso.iso_image_set_volume_id(image, volume_.c_str());
  } else {
    result = iso.iso_image_new(volume_.c_str(), &image);
    if (result < 0) FailWrite(result, "Cannot make the image");
  }
  std::unique_ptr<IsoImage, void (*)(IsoImage*)> imageGuard(image, iso.iso_image_unref);
  iso.iso_tree_set_follow_symlinks(image, 1);
  iso.iso_image_set_ignore_aclea(image, 3);
  const time_t now = std::time(nullptr);
  if (!imported_) {
    IsoNode* root = reinterpret_cast<IsoNode*>(iso.iso_image_get_root(image));
    SetReaderAttributes(root, true);
    SetTimes(root, now, now, now);
  }
  AddChildren(image, iso.iso_image_get_root(image), tree_.Root(), now);
  AssignBoot(image, now);

  IsoWriteOpts* options = nullptr;
  result = iso.iso_write_opts_new(&options, 0);
  if (result < 0) FailWrite(result, "Cannot set up the image writer");
  std::unique_ptr<IsoWriteOpts, void (*)(IsoWriteOpts*)> optionsGuard(options, iso.iso_write_opts_free);
  // Level 3 lets a file of 4 GiB or more span several extents instead of failing the image.
  iso.iso_write_opts_set_iso_level(options, 3);
  // Rock Ridge keeps the names and times that Linux readers see as they were given.
  iso.iso_write_opts_set_rockridge(options, 1);
  iso.iso_write_opts_set_joliet(options, (fileSystems_ & disc_file_systems::kJoliet) ? 1 : 0);
  // The ISO 9660 and Joliet records carry each entry's own time too, not the image's.
  iso.iso_write_opts_set_dir_rec_mtime(options, 2);
  // The block addresses inside the image count from the start of the medium.
  iso.iso_write_opts_set_appendable(options, imported_ ? 1 : 0);
  iso.iso_write_opts_set_ms_block(options, uint32_t(placement_.StartBlock));
  std::string head;
  if (placement_.RewritesHead) head.assign(kHeadSize, '\0');

  burn_source* source = nullptr;
  // The head is filled as the writer thread writes the descriptors, so it lives in the stream.
  auto stream = std::make_unique<TIsoImageStream>(placement_.StartBlock, std::move(head));
  if (!stream->HeadBuffer().empty()) {
    iso.iso_write_opts_set_overwrite_buf(options, reinterpret_cast<uint8_t*>(stream->HeadBuffer().data()));
  }
  result = iso.iso_image_create_burn_source(image, options, &source);
  if (result < 0) FailWrite(result, "Cannot write the image");
  stream->Attach(source);
  const int64_t blocks = stream->Size() / kBlockSize;
  if (freeBlocks_ > 0 && blocks > freeBlocks_) {
    throw EDiscError(kDiscErrorImageTooLarge, "The image needs " + std::to_string(blocks) +
                                                     " blocks, more than the medium's " + std::to_string(freeBlocks_));
  }
  TDiscImageResult made;
  made.TotalBlocks = uint32_t(blocks);
  made.BlockSize = kBlockSize;
  made.Warnings = CheckNames(*stream);
  made.ImageStream = std::move(stream);
  return made;
}

std::vector<std::string> TIsoDiscImage::CheckNames(TIsoImageStream& stream) const {
  const bool joliet = (fileSystems_ & disc_file_systems::kJoliet) != 0;
  const std::string system = joliet ? "Joliet" : "ISO 9660";
  std::vector<std::string> warnings;
  try {
    const TImageDirectories written =
        ReadImageDirectories([&](uint32_t block) { return stream.Peek(block); }, uint32_t(placement_.StartBlock));
    for (const TNameChange& change : FindNameChanges(tree_, written, joliet)) {
      if (change.Written.empty()) {
        warnings.push_back("Left out of the image's " + system + " file system, which cannot hold it: \"" +
                           change.Path + (change.Folder ? "\" and all it holds" : "\""));
      } else {
        warnings.push_back("Name changed in the image's " + system + " file system: \"" + change.Path +
                           "\" is written as \"" + change.Written + "\"");
      }
    }
  } catch (const EDiscError& e) {
    warnings.push_back("The names of the image's " + system + " file system were not checked: " + e.what());
  }
  return warnings;
}

}  // namespace

std::unique_ptr<IDiscImage> NewDiscImage() { return std::make_unique<TIsoDiscImage>(); }

}  // namespace quillon
