// The values an option class keeps in its settings section, as one table: each row names the
// key, the member that holds the value and the default a missing key reads as, so saving and
// loading walk the same rows and a key is spelled once. Saving writes the rows in table order,
// which is the order the settings file shows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/options/options_store_interfaces.h"

namespace quillon {

template <class Owner>
class TOptionTable {
 public:
  // A value no plain row describes (an enumeration kept as its number, a list kept as one text,
  // a key read under an older name): the owner's own reading and writing of that key.
  struct TCustom {
    void (*Save)(const Owner& owner, IKWOptionsWriter& writer, std::string_view key);
    void (*Load)(Owner& owner, IKWOptionsReader& reader, std::string_view key);
  };

  class TRow {
   public:
    TRow(std::string_view key, bool Owner::*member, bool fallback) : key_(key), kind_(TBool{member, fallback}) {}
    TRow(std::string_view key, int32_t Owner::*member, int32_t fallback) : key_(key), kind_(TInt{member, fallback}) {}
    TRow(std::string_view key, std::string Owner::*member, std::string_view fallback)
        : key_(key), kind_(TText{member, fallback}) {}
    TRow(std::string_view key, TCustom custom) : key_(key), kind_(custom) {}
    // A default of another type than its member is a mistake the compiler should catch.
    template <class Member, class Fallback>
      requires(!std::is_same_v<Member, std::string>)
    TRow(std::string_view, Member Owner::*, Fallback) = delete;

   private:
    friend class TOptionTable;
    struct TBool {
      bool Owner::*Member;
      bool Fallback;
    };
    struct TInt {
      int32_t Owner::*Member;
      int32_t Fallback;
    };
    struct TText {
      std::string Owner::*Member;
      std::string_view Fallback;
    };
    std::string_view key_;
    std::variant<TBool, TInt, TText, TCustom> kind_;
  };

  TOptionTable(std::initializer_list<TRow> rows) : rows_(rows) {}

  void Save(const Owner& owner, IKWOptionsWriter& writer) const {
    for (const TRow& row : rows_) {
      if (auto* value = std::get_if<typename TRow::TBool>(&row.kind_)) {
        writer.WriteBool(row.key_, owner.*value->Member);
      } else if (auto* number = std::get_if<typename TRow::TInt>(&row.kind_)) {
        writer.WriteInteger(row.key_, owner.*number->Member);
      } else if (auto* text = std::get_if<typename TRow::TText>(&row.kind_)) {
        writer.WriteString(row.key_, owner.*text->Member);
      } else {
        std::get<TCustom>(row.kind_).Save(owner, writer, row.key_);
      }
    }
  }

  // The plain rows first, then the custom ones: a custom value may depend on a plain one.
  void Load(Owner& owner, IKWOptionsReader& reader) const {
    for (const TRow& row : rows_) {
      if (auto* value = std::get_if<typename TRow::TBool>(&row.kind_)) {
        owner.*value->Member = reader.ReadBool(row.key_, value->Fallback);
      } else if (auto* number = std::get_if<typename TRow::TInt>(&row.kind_)) {
        owner.*number->Member = reader.ReadInteger(row.key_, number->Fallback);
      } else if (auto* text = std::get_if<typename TRow::TText>(&row.kind_)) {
        owner.*text->Member = reader.ReadString(row.key_, text->Fallback);
      }
    }
    for (const TRow& row : rows_) {
      if (auto* custom = std::get_if<TCustom>(&row.kind_)) custom->Load(owner, reader, row.key_);
    }
  }

 private:
  std::vector<TRow> rows_;
};

}  // namespace quillon
