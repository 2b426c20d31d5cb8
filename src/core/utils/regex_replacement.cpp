/*
 * Expands replacement texts in two stages: the constructor cuts the text into pieces once, and
 * AppendTo walks those pieces for each match. References are resolved to group numbers while
 * parsing, against the engine's capture count and group names, so expansion needs only the subject
 * text and the match's spans. Literal characters gather in one string that pieces address by
 * offset, which stays right when that string grows and moves.
 */
#include "core/utils/regex_replacement.h"

#include "core/base/unicode.h"

namespace quillon {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the byte length of the first UTF-8 character from its lead byte, capped at the text's
// size. A lead byte of 0xC3, as in "é", gives 2.
std::size_t FirstCharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return n < text.size() ? n : text.size();
}

// The numbers are the values of TRegExReplacement::Case in declaration order (AsIs 0, Upper 1,
// Lower 2, Capitalized 3), so reordering that enum changes what happens here.
void AppendCased(std::string& out, std::string_view text, int letterCase) {
  switch (letterCase) {
    case 1:
      out += UnicodeUpper(text);
      break;
    case 2:
      out += UnicodeLower(text);
      break;
    case 3: {
      // Splitting after a whole character keeps its bytes together: "éCOLE" is cut after two bytes
      // and becomes "École".
      const std::size_t first = FirstCharLength(text);
      out += UnicodeUpper(text.substr(0, first));
      out += UnicodeLower(text.substr(first));
      break;
    }
    default:
      out += text;
  }
}

}  // namespace

TRegExReplacement::TRegExReplacement(std::string_view text, TPerlRegEx& engine)
    : captureCount_(engine.CaptureCount()) {
  std::size_t literalStart = 0;  // start of the literal run not yet added
  // Adds the pending literal run up to upTo. Each reference calls it before adding its own piece,
  // because AppendTo writes the pieces in list order.
  auto flush = [&](std::size_t upTo) {
    if (upTo > literalStart) AddLiteral(text.substr(literalStart, upTo - literalStart));
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if ((c != '$' && c != '\\') || i + 1 == text.size()) {
      ++i;  // ordinary, or a "$" or "\" at the very end, which stays as it is
      continue;
    }
    const char next = text[i + 1];
    std::size_t used = 0;  // characters of the reference, 0 when it is none
    // Digits are handled before the two switches because "$1" and "\1" mean the same.
    if (IsDigit(next)) {
      int group = -1;
      // With five groups, "$12" reads as group 1: ReadNumber answers 1, used is 2, and the "2"
      // stays literal.
      used = 1 + ReadNumber(text, i + 1, group);
      flush(i);
      // A missing group adds no piece, yet used is already set, so the reference vanishes from the
      // output.
      if (group >= 0) AddGroup(group, Case::AsIs);
    } else if (c == '$') {
      switch (next) {
        case '$':
          flush(i);
          AddLiteral("$");
          used = 2;
          break;
        case '&':
          flush(i);
          AddGroup(0, Case::AsIs);
          used = 2;
          break;
        case '`':
          flush(i);
          Add(Kind::Before);
          used = 2;
          break;
        case '\'':
          flush(i);
          Add(Kind::After);
          used = 2;
          break;
        case '+':
          flush(i);
          Add(Kind::LastGroup);
          used = 2;
          break;
        case '_':
          flush(i);
          Add(Kind::Whole);
          used = 2;
          break;
        case '{': {
          const std::size_t close = text.find('}', i + 2);
          // Without a closing brace used stays 0, and the "$" is copied like any other character.
          if (close == std::string_view::npos) break;
          const std::string_view key = text.substr(i + 2, close - i - 2);
          int group = -1;
          if (!key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos) {
            // Nine digits at most fit an int; a longer key would make std::stoi throw. Such a key
            // leaves group at -1 and gives nothing.
            if (key.size() <= 9) {
              const int number = std::stoi(std::string(key));
              if (number <= captureCount_) group = number;
            }
          } else if (!key.empty()) {
            group = engine.GroupNumber(key);
          }
          flush(i);
          if (group >= 0) AddGroup(group, Case::AsIs);
          // Counts from the "$" through the brace: for "${ab}" at i = 0, close is 4 and used is 5.
          used = close + 1 - i;
          break;
        }
        default:
          break;
      }
    } else {  // a backslash
      switch (next) {
        case '\\':
        case '$':
          flush(i);
          AddLiteral(text.substr(i + 1, 1));
          used = 2;
          break;
        case 'g': {
          if (i + 2 >= text.size() || text[i + 2] != '<') break;
          const std::size_t close = text.find('>', i + 3);
          if (close == std::string_view::npos) break;
          const int group = engine.GroupNumber(text.substr(i + 3, close - i - 3));
          flush(i);
          if (group >= 0) AddGroup(group, Case::AsIs);
          used = close + 1 - i;
          break;
        }
        case 'U':
        case 'L':
        case 'F':
        case 'I': {
          if (i + 2 >= text.size() || !IsDigit(text[i + 2])) break;
          int group = -1;
          used = 2 + ReadNumber(text, i + 2, group);
          flush(i);
          const Case letterCase = next == 'U' ? Case::Upper : next == 'L' ? Case::Lower : Case::Capitalized;
          if (group >= 0) AddGroup(group, letterCase);
          break;
        }
        default:
          break;
      }
    }
    if (used == 0) {
      // Only the "$" or "\" is passed over, so the next character can still open a reference: in
      // "$\1" the "$" is copied and "\1" is expanded.
      ++i;  // not a reference: the character is copied as it stands
      continue;
    }
    i += used;
    // Moves only after a reference, so characters passed over above stay in the current run.
    literalStart = i;
  }
  flush(text.size());
}

// Expects a digit at text[i], which both callers check first. With 12 groups "12" gives group 12
// and uses two characters; with 5 it gives group 1 and uses one. A leading zero works too: "05"
// gives group 5.
std::size_t TRegExReplacement::ReadNumber(std::string_view text, std::size_t i, int& group) const {
  const int first = text[i] - '0';
  if (i + 1 < text.size() && IsDigit(text[i + 1])) {
    const int both = first * 10 + (text[i + 1] - '0');
    if (both <= captureCount_) {
      group = both;
      return 2;
    }
  }
  group = first <= captureCount_ ? first : -1;
  return 1;
}

void TRegExReplacement::AddLiteral(std::string_view text) {
  // Adjacent literals join, so an expansion appends as few pieces as it can.
  if (!pieces_.empty() && pieces_.back().kind == Kind::Literal &&
      pieces_.back().offset + pieces_.back().length == literals_.size()) {
    pieces_.back().length += text.size();
  } else {
    // The offset is the size of literals_ before the text is appended below, so the append has to
    // come last.
    pieces_.push_back({Kind::Literal, Case::AsIs, literals_.size(), text.size(), 0});
  }
  literals_ += text;
}

void TRegExReplacement::AddGroup(int group, Case letterCase) {
  pieces_.push_back({Kind::Group, letterCase, 0, 0, group});
}

// The spans must come from the pattern this text was parsed for, since group numbers index them
// unchecked here.
void TRegExReplacement::AppendTo(std::string& out, std::string_view text, const TRegExSpans& spans) const {
  const TRegExSpan& match = spans[0];
  for (const Piece& piece : pieces_) {
    switch (piece.kind) {
      case Kind::Literal:
        out.append(literals_, piece.offset, piece.length);
        break;
      case Kind::Before:
        out += text.substr(0, match.start);
        break;
      case Kind::After:
        out += text.substr(match.end);
        break;
      case Kind::Whole:
        out += text;
        break;
      case Kind::Group:
      case Kind::LastGroup: {
        // The last group is the one with the highest number, whether or not it took part in the
        // match. A pattern without groups has count 0, so "$+" then gives the whole match.
        const int group = piece.kind == Kind::Group ? piece.group : captureCount_;
        const TRegExSpan& span = spans[group];
        if (!span.IsSet()) break;
        AppendCased(out, text.substr(span.start, span.Length()), static_cast<int>(piece.letterCase));
        break;
      }
    }
  }
}

}  // namespace quillon
