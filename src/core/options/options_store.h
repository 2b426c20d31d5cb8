// The reader and writer of one settings file that option objects are given: a current
// section with a stack of enclosing ones, over the process's shared image of the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/options/options_store_interfaces.h"

namespace quillon {

class TSettingsImage;

class TKWOptionsStore : public IKWOptionsReader, public IKWOptionsWriter {
 public:
  // Bound to the image of the option type's file, loaded first when this is its first use in
  // the process (the file lock's exceptions leave here).
  explicit TKWOptionsStore(TKWOptionType optionType);
  // Commits pending writes; a failure is swallowed and the writes stay in the image.
  ~TKWOptionsStore() override;

  void SetKey(std::string_view name, bool erase) override;
  void PushKey(std::string_view name, bool erase) override;
  void PopKey() override;
  TKWOptionType GetOptionType() override { return optionType_; }
  bool HasKey(std::string_view name) override;
  void Commit() override;

  bool ReadBool(std::string_view name, bool fallback) override;
  TDateTime ReadDate(std::string_view name, TDateTime fallback) override;
  TDateTime ReadDateTime(std::string_view name, TDateTime fallback) override;
  double ReadFloat(std::string_view name, double fallback) override;
  int32_t ReadInteger(std::string_view name, int32_t fallback) override;
  std::string ReadString(std::string_view name, std::string_view fallback) override;
  TDateTime ReadTime(std::string_view name, TDateTime fallback) override;
  void ReadCurrentSectionNames(TStringList* names) override;
  void GetSectionNames(TStringList* names) override;
  bool ValueExists(std::string_view name) override;

  void WriteBool(std::string_view name, bool value) override;
  void WriteDate(std::string_view name, TDateTime value) override;
  void WriteDateTime(std::string_view name, TDateTime value) override;
  void WriteFloat(std::string_view name, double value) override;
  void WriteInteger(std::string_view name, int32_t value) override;
  void WriteString(std::string_view name, std::string_view value) override;
  void WriteTime(std::string_view name, TDateTime value) override;
  std::string GetFilename() override;

  bool Modified() const { return modified_; }
  const std::string& CurrentSection() const { return section_; }

 private:
  const std::string& Section() const;

  std::shared_ptr<TSettingsImage> image_;
  std::string section_;
  TKWOptionType optionType_;
  std::vector<std::string> keyStack_;  // most recent last
  bool modified_ = false;
};

// A new store of the option type as its reader or writer; the same object answers for the
// other interface.
std::shared_ptr<IKWOptionsReader> NewOptionsReader(TKWOptionType optionType);
std::shared_ptr<IKWOptionsWriter> NewOptionsWriter(TKWOptionType optionType);

// Forgets the process's settings images without writing them, as at shut-down; the next
// store loads the files again.
void ShutDownOptionsStore();

}  // namespace quillon
