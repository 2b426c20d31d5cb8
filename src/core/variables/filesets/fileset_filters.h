// The five filters a file set can hold (file contents, path text, attributes, date and time,
// size) over one base class; each keeps the texts its last Prepare expanded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/serialization/serializable_object.h"
#include "core/variables/filesets/fileset_part_interfaces.h"

namespace quillon {

class IRegularExpression;

// Raises ERangeError for an ordinal outside the enumeration, so a bad value is never stored.
template <class E>
E CheckedEnumValue(int64_t ordinal);

class TKWFileSetFilter : public TSerializableObject {
  QUILLON_CLASS(TKWFileSetFilter, TSerializableObject)

 public:
  // The name the registry and scripts know the filter class by.
  virtual std::string GetTypeName() const = 0;
};

class TKWFileSetFilterBase : public TKWFileSetFilter, public virtual IKWFileSetFilter {
  QUILLON_CLASS(TKWFileSetFilterBase, TKWFileSetFilter)

 public:
  std::string GetTypeName_() override { return GetTypeName(); }
  std::shared_ptr<IInterface> GetDispatch() override;
};

class TKWFileSetFilterContains : public TKWFileSetFilterBase, public IKWFileSetFilterContains {
  QUILLON_CLASS(TKWFileSetFilterContains, TKWFileSetFilterBase)

 public:
  std::string GetTypeName() const override { return "Contains"; }
  std::string GetFilterInfo() override { return "Select files that contain a particular text string"; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action) override;
  // Reads the whole file; a folder holds no text and never passes.
  bool TestMatch(const TFileSetSearchRec& entry, const std::string& dir) override;

  std::string GetCompareText() override { return compareText_; }
  void SetCompareText(const std::string& value) override { compareText_ = value; }
  bool GetCaseSensitive() override { return caseSensitive_; }
  void SetCaseSensitive(bool value) override { caseSensitive_ = value; }

 private:
  std::string compareText_;
  bool caseSensitive_ = false;
  std::string expanded_;
};

class TKWFileSetFilterPathContains : public TKWFileSetFilterBase, public IKWFileSetFilterPathContains {
  QUILLON_CLASS(TKWFileSetFilterPathContains, TKWFileSetFilterBase)

 public:
  TKWFileSetFilterPathContains();
  ~TKWFileSetFilterPathContains() override;
  std::string GetTypeName() const override { return "Path Contains"; }
  std::string GetFilterInfo() override { return "Select files where the path contains a particular text string"; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action) override;
  // A regular expression runs under the engine's match and depth limits; one that does not
  // compile, or runs into them, raises ERegularExpressionError.
  bool TestMatch(const TFileSetSearchRec& entry, const std::string& dir) override;

  std::string GetCompareText() override { return compareText_; }
  void SetCompareText(const std::string& value) override { compareText_ = value; }
  bool GetCaseSensitive() override { return caseSensitive_; }
  void SetCaseSensitive(bool value) override { caseSensitive_ = value; }
  bool GetIsRegExp() override { return isRegExp_; }
  void SetIsRegExp(bool value) override { isRegExp_ = value; }

 private:
  std::string compareText_;
  bool caseSensitive_ = false;
  bool isRegExp_ = false;
  std::string expanded_;
  // Compiled once per expression and case setting, not once per file.
  std::shared_ptr<IRegularExpression> regex_;
  std::string regexText_;
  bool regexCaseSensitive_ = false;
};

class TKWFileSetFilterAttribs : public TKWFileSetFilterBase, public IKWFileSetFilterAttribs {
  QUILLON_CLASS(TKWFileSetFilterAttribs, TKWFileSetFilterBase)

 public:
  std::string GetTypeName() const override { return "Attributes"; }
  std::string GetFilterInfo() override { return "Select files that match certain attributes"; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>&) override { return true; }
  bool TestMatch(const TFileSetSearchRec& entry, const std::string& dir) override;

  std::string GetAttribs() override { return attribs_; }
  // Each of R, S, H, A (set) or r, s, h, a (clear) lands at its position; other characters
  // are ignored; the positions not written stay ".".
  void SetAttribs(const std::string& value) override;

 private:
  std::string attribs_ = "....";
};

class TKWFileSetFilterDate : public TKWFileSetFilterBase, public IKWFileSetFilterDate {
  QUILLON_CLASS(TKWFileSetFilterDate, TKWFileSetFilterBase)

 public:
  std::string GetTypeName() const override { return "Date/Time"; }
  std::string GetFilterInfo() override { return "Select files that match a certain date/time"; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action) override;
  bool TestMatch(const TFileSetSearchRec& entry, const std::string& dir) override;

  TDateTime GetTheDateTime() override { return theDateTime_; }
  void SetTheDateTime(TDateTime value) override { theDateTime_ = value; }
  std::string GetTheDateTimeAsStr() override { return theDateTimeAsStr_; }
  void SetTheDateTimeAsStr(const std::string& value) override { theDateTimeAsStr_ = value; }
  TFilterWhen GetWhen() override { return when_; }
  void SetWhen(TFilterWhen value) override { when_ = CheckedEnumValue<TFilterWhen>(value); }
  uint32_t GetGranularity() override { return granularity_; }
  void SetGranularity(uint32_t seconds) override { granularity_ = seconds; }
  TFileDateAttrib GetFileDateAttrib() override { return fileDateAttrib_; }
  void SetFileDateAttrib(TFileDateAttrib value) override {
    fileDateAttrib_ = CheckedEnumValue<TFileDateAttrib>(value);
  }
  // The date the last Prepare settled on; 0 when TheDateTime applies.
  TDateTime ExpandedDateTime() const noexcept { return expanded_; }

 private:
  TDateTime theDateTime_ = 0;
  std::string theDateTimeAsStr_;
  TFilterWhen when_ = swBefore;
  uint32_t granularity_ = 0;
  TFileDateAttrib fileDateAttrib_ = daCreated;
  TDateTime expanded_ = 0;
};

class TKWFileSetFilterSize : public TKWFileSetFilterBase, public IKWFileSetFilterSize {
  QUILLON_CLASS(TKWFileSetFilterSize, TKWFileSetFilterBase)

 public:
  std::string GetTypeName() const override { return "Size"; }
  std::string GetFilterInfo() override { return "Select files that are of a certain size"; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>&) override { return true; }
  bool TestMatch(const TFileSetSearchRec& entry, const std::string& dir) override;

  uint32_t GetSize() override { return size_; }
  void SetSize(uint32_t value) override { size_ = value; }
  TSizeCompare GetCompareBy() override { return compareBy_; }
  void SetCompareBy(TSizeCompare value) override { compareBy_ = CheckedEnumValue<TSizeCompare>(value); }
  TFileSizeUnits GetUnits() override { return units_; }
  void SetUnits(TFileSizeUnits value) override { units_ = CheckedEnumValue<TFileSizeUnits>(value); }

 private:
  uint32_t size_ = 0;
  TSizeCompare compareBy_ = scLess;
  TFileSizeUnits units_ = fsuBytes;
};

}  // namespace quillon
