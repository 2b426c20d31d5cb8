/*
 * Checks how text is parsed into a URI's parts and composed back, how parsing fails, and how the
 * setters change a parsed URI. Two tables drive most of it: each ParseCase row lists the parts and
 * composed forms expected of one text, and each ErrorCase row the failure expected. Parse reports
 * failure by throwing, the TryParse calls by returning false. The remaining tests cover Windows
 * and POSIX paths, replacing the server or the path, and the Split helper.
 */
#include "libs/http/uri.h"

#include <gtest/gtest.h>

#include "libs/http/errors.h"
#include "libs/http/uri_impl.h"

namespace quillon::http {
namespace {

// The rows of the table fill this aggregate by position, so a new or moved field means changing
// every row with it.
struct ParseCase {
  const char* text;
  const char* scheme;
  const char* user;
  // Empty when the user part is not exactly a name and a password: "a:b:c@" is kept whole as the
  // user.
  const char* password;
  const char* host;
  int port;
  // Kept without its leading slash; GetAbsolutePath and GetLocalPath put it back.
  const char* path;
  const char* query;
  const char* fragment;
  // False only for the urn row, which has no "//" after its scheme. File paths count as having an
  // authority even when the host is empty.
  bool authority;
  const char* absolute;  // GetAbsoluteUri
  // Scheme, host and any port that is not the default, without user, path or query. The scheme
  // keeps its case here.
  const char* base;      // GetBaseUriString
  // For file URIs this is a path of the system it came from: backslashes for a drive letter or a
  // server share, slashes for a POSIX path. Other schemes give the path with a slash in front.
  const char* local;     // GetLocalPath
  // GoogleTest finds this by argument-dependent lookup and shows the URI text in failure messages;
  // without it the struct would be printed as raw bytes.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.text; }
};

class UriParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(UriParseTest, PartsAndComposition) {
  const ParseCase& c = GetParam();
  const auto uri = TUriFactory::Parse(c.text);
  EXPECT_EQ(uri->GetScheme(), c.scheme);
  EXPECT_EQ(uri->GetUsername(), c.user);
  EXPECT_EQ(uri->GetPassword(), c.password);
  EXPECT_EQ(uri->GetHost(), c.host);
  EXPECT_EQ(uri->GetPort(), c.port);
  EXPECT_EQ(uri->GetPath(), c.path);
  EXPECT_EQ(uri->GetQueryString(), c.query);
  EXPECT_EQ(uri->GetFragment(), c.fragment);
  EXPECT_EQ(uri->GetHasAuthority(), c.authority);
  EXPECT_EQ(uri->GetAbsoluteUri(), c.absolute);
  EXPECT_EQ(uri->ToString(), c.absolute);
  EXPECT_EQ(uri->GetBaseUriString(), c.base);
  EXPECT_EQ(uri->GetLocalPath(), c.local);
}

// In the first row the text splits at "://", "@", ":", "/", "?" and "#" into eight parts and
// composes back unchanged, with the case of "Host" kept. The fragment is cut off before the query
// is looked for, so "p#a?b" has the fragment "a?b" and no query. The brackets of an IPv6 host stay
// part of the host, and the port is read after them.
INSTANTIATE_TEST_SUITE_P(
    Table, UriParseTest,
    ::testing::Values(
        ParseCase{"http://u:pw@Host:8080/a/b?x=1&y=2#top", "http", "u", "pw", "Host", 8080, "a/b", "x=1&y=2", "top",
                  true, "http://u:pw@Host:8080/a/b?x=1&y=2#top", "http://Host:8080", "/a/b"},
        ParseCase{"http://host", "http", "", "", "host", 80, "", "", "", true, "http://host", "http://host", "/"},
        ParseCase{"https://host", "https", "", "", "host", 443, "", "", "", true, "https://host", "https://host", "/"},
        ParseCase{"https://host:8443/", "https", "", "", "host", 8443, "", "", "", true, "https://host:8443",
                  "https://host:8443", "/"},
        ParseCase{"http://host/a", "http", "", "", "host", 80, "a", "", "", true, "http://host/a", "http://host", "/a"},
        ParseCase{"http://host?x=1", "http", "", "", "host", 80, "", "x=1", "", true, "http://host?x=1", "http://host",
                  "/"},
        ParseCase{"http://host#f", "http", "", "", "host", 80, "", "", "f", true, "http://host#f", "http://host", "/"},
        ParseCase{"http://host/p#a?b", "http", "", "", "host", 80, "p", "", "a?b", true, "http://host/p#a?b",
                  "http://host", "/p"},
        // A "?" inside the query belongs to it.
        ParseCase{"http://host/p?a=1?b", "http", "", "", "host", 80, "p", "a=1?b", "", true,
                  "http://host/p?a=1?b", "http://host", "/p"},
        ParseCase{"http://host/p?x=", "http", "", "", "host", 80, "p", "x=", "", true, "http://host/p?x=",
                  "http://host", "/p"},
        ParseCase{"http://host/p?x=1=2", "http", "", "", "host", 80, "p", "x=1", "", true, "http://host/p?x=1",
                  "http://host", "/p"},
        ParseCase{"HTTP://host:80/p", "HTTP", "", "", "host", 80, "p", "", "", true, "http://host/p", "HTTP://host",
                  "/p"},
        ParseCase{"ftp://host:21/f", "ftp", "", "", "host", 21, "f", "", "", true, "ftp://host/f", "ftp://host", "/f"},
        ParseCase{"urn:isbn:123", "urn", "", "", "", -1, "isbn:123", "", "", false, "urn:isbn:123", "urn://", "/isbn:123"},
        ParseCase{"http://[::1]:8080/", "http", "", "", "[::1]", 8080, "", "", "", true, "http://[::1]:8080",
                  "http://[::1]:8080", "/"},
        ParseCase{"http://[::1]/x", "http", "", "", "[::1]", 80, "x", "", "", true, "http://[::1]/x", "http://[::1]",
                  "/x"},
        ParseCase{"http://a:b:c@host/", "http", "a:b:c", "", "host", 80, "", "", "", true, "http://a:b:c@host",
                  "http://host", "/"},
        ParseCase{"C:\\dir\\f.txt", "file", "", "", "", -1, "C:/dir/f.txt", "", "", true, "file:///C:/dir/f.txt",
                  "file://", "C:\\dir\\f.txt"},
        ParseCase{"\\\\srv\\share\\f", "file", "", "", "srv", -1, "share/f", "", "", true, "file://srv/share/f",
                  "file://srv", "\\\\srv\\share\\f"},
        ParseCase{"file:///C:/dir/f.txt", "file", "", "", "", -1, "C:/dir/f.txt", "", "", true, "file:///C:/dir/f.txt",
                  "file://", "C:\\dir\\f.txt"},
        // POSIX paths are the local form of file URIs here; "?" and "#" are part of a file's name.
        ParseCase{"/home/u/a b#1?.txt", "file", "", "", "", -1, "home/u/a b#1?.txt", "", "", true,
                  "file:///home/u/a b#1?.txt", "file://", "/home/u/a b#1?.txt"},
        ParseCase{"file:///tmp/x", "file", "", "", "", -1, "tmp/x", "", "", true, "file:///tmp/x", "file://", "/tmp/x"},
        ParseCase{"http://", "http", "", "", "", 80, "", "", "", true, "http://", "http://", "/"}));

TEST(UriTest, WindowsFormsAreRecognised) {
  const auto drive = TUriFactory::Parse("C:\\dir\\f.txt");
  // GetOriginal returns the text after a Windows path has been rewritten as a URI, not the text
  // passed in.
  EXPECT_EQ(drive->GetOriginal(), "file:///C:/dir/f.txt");
  EXPECT_TRUE(drive->GetIsFile());
  EXPECT_FALSE(drive->GetIsUnc());
  const auto unc = TUriFactory::Parse("\\\\srv\\share\\f");
  EXPECT_EQ(unc->GetOriginal(), "file://srv/share/f");
  EXPECT_TRUE(unc->GetIsUnc());
  const auto posix = TUriFactory::Parse("/var/log/x");
  EXPECT_TRUE(posix->GetIsFile());
  // A POSIX path is a file without a host; the server name is what makes the share above UNC.
  EXPECT_FALSE(posix->GetIsUnc());
  EXPECT_FALSE(TUriFactory::Parse("http://h")->GetIsFile());
}

// Expected failure of one text. The message must be the same whether it is thrown or returned.
struct ErrorCase {
  const char* text;
  const char* message;
  bool argument;  // raised as EArgumentException
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }
};

class UriErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(UriErrorTest, ParseFailsWithItsMessage) {
  const ErrorCase& c = GetParam();
  try {
    TUriFactory::Parse(c.text);
    FAIL() << "parsed: " << c.text;
  } catch (const EArgumentException& e) {
    EXPECT_TRUE(c.argument);
    EXPECT_EQ(e.Message(), c.message);
  } catch (const Exception& e) {
    EXPECT_FALSE(c.argument);
    EXPECT_EQ(e.Message(), c.message);
  }
  // The same text then goes through the calls that do not throw: they return false and leave the
  // pointer null, and the first also passes back the message.
  std::shared_ptr<IUri> uri;
  std::string error;
  EXPECT_FALSE(TUriFactory::TryParseWithError(c.text, true, uri, error));
  EXPECT_EQ(uri, nullptr);
  EXPECT_EQ(error, c.message);
  EXPECT_FALSE(TUriFactory::TryParse(c.text, true, uri));
}

// Errors in the scheme or the overall form are argument errors; errors in host and port come as
// the other kind. 99999 is made of digits but exceeds 65535, the largest port, so it gets its own
// message, while "8a" counts as no port.
INSTANTIATE_TEST_SUITE_P(
    Table, UriErrorTest,
    ::testing::Values(ErrorCase{"", "Empty uri string", true},
                      ErrorCase{"1abc:x", "Uri must start with alpha character [a..z,A..Z]", true},
                      ErrorCase{"//host/x", "Uri must start with alpha character [a..z,A..Z]", true},
                      ErrorCase{"ab_c:x", "Non scheme characters found in scheme.", true},
                      ErrorCase{"abc", "Invalid Uri : abc", true},
                      ErrorCase{"http://host:/x", "Invalid url, found : but no port", false},
                      ErrorCase{"http://host:8a/x", "Invalid url, found : but no port", false},
                      ErrorCase{"http://host:99999/x", "Invalid url, port out of range", false},
                      ErrorCase{"http://[::1/x", "Missing closing ] for ipv6 address", false},
                      ErrorCase{"http://u:p@/x", "No host segment found", false},
                      ErrorCase{"http://:80/x", "No host segment found", false}));

TEST(UriTest, TryParseTrimsButParseDoesNot) {
  std::shared_ptr<IUri> uri;
  ASSERT_TRUE(TUriFactory::TryParse("  http://h/x \t\n", false, uri));
  EXPECT_EQ(uri->GetPath(), "x");
  // Parse sees the leading space as the first character, and a URI must start with a letter.
  EXPECT_THROW(TUriFactory::Parse(" http://h/x"), EArgumentException);
}

TEST(UriTest, EmptyUri) {
  const auto uri = TUriFactory::Empty();
  EXPECT_TRUE(uri->GetIsEmpty());
  EXPECT_EQ(uri->GetAbsoluteUri(), "");
  // An empty URI has port 0, not the -1 of a parsed URI without a port.
  EXPECT_EQ(uri->GetPort(), 0);
  EXPECT_TRUE(TUriFactory::Create()->GetIsEmpty());
}

TEST(UriTest, PathAndQueryComposition) {
  const auto uri = TUriFactory::Parse("http://host/a/b?x=1#f");
  EXPECT_EQ(uri->GetAbsolutePath(), "/a/b");
  // The fragment is included here, while GetAbsolutePath stops before the query.
  EXPECT_EQ(uri->GetPathAndQuery(), "/a/b?x=1#f");
  // Each piece between "&" signs makes a pair: the empty piece in "&&" is skipped, "w" gets an
  // empty value, and "=z" keeps its empty name.
  uri->SetQueryString("k=v&&w&=z");
  EXPECT_EQ(uri->GetQueryParams(), (std::vector<TQueryParam>{{"k", "v"}, {"w", ""}, {"", "z"}}));
}

TEST(UriTest, SetPathAndQueryKeepsTheServer) {
  const auto uri = TUriFactory::Parse("http://u:p@host:81/old#x");
  // Path, query and fragment are replaced together, so the old "#x" goes although the new text has
  // no fragment. User, host and port stay.
  uri->SetPathAndQuery("api/items?id=3");
  EXPECT_EQ(uri->GetHost(), "host");
  EXPECT_EQ(uri->GetPort(), 81);
  EXPECT_EQ(uri->GetPath(), "api/items");
  EXPECT_EQ(uri->GetAbsolutePath(), "/api/items");
  EXPECT_EQ(uri->GetQueryParams(), (std::vector<TQueryParam>{{"id", "3"}}));
  EXPECT_EQ(uri->GetFragment(), "");
  EXPECT_EQ(uri->GetUsername(), "u");
}

TEST(UriTest, SetBaseUriStringTakesOnlyTheServer) {
  const auto uri = TUriFactory::Parse("http://u:p@host/a?b=1#c");
  // Only scheme, host and port are taken over; "/ignored?z=1" is dropped, and the old user, path,
  // query and fragment stay.
  uri->SetBaseUriString("https://other:9443/ignored?z=1");
  EXPECT_EQ(uri->GetAbsoluteUri(), "https://u:p@other:9443/a?b=1#c");
  try {
    // The parse error is raised again as an out-of-range error with a prefix. It comes before any
    // part is changed, as the unchanged address below shows.
    uri->SetBaseUriString("1x:y");
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Invalid baseuri : Uri must start with alpha character [a..z,A..Z]");
  }
  EXPECT_EQ(uri->GetAbsoluteUri(), "https://u:p@other:9443/a?b=1#c");
}

TEST(UriTest, DefaultPortsCompareExactly) {
  EXPECT_EQ(TUriImpl::GetDefaultPortForScheme("http"), 80);
  EXPECT_EQ(TUriImpl::GetDefaultPortForScheme("https"), 443);
  // The comparison is case-sensitive, so upper-case text finds no default and gives -1.
  EXPECT_EQ(TUriImpl::GetDefaultPortForScheme("HTTP"), -1);
  EXPECT_EQ(TUriImpl::GetDefaultPortForScheme("ftp"), -1);
}

TEST(UriTest, SplitTable) {
  using V = std::vector<std::string>;
  // SIZE_MAX means no limit on the number of parts. The empty part between two commas is kept, but
  // the one after the final comma is not, whereas a leading comma does give an empty first part.
  EXPECT_EQ(Split("a,b,,c,", ",", SIZE_MAX), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Split("a,b,,c,", ",", SIZE_MAX, TStringSplitOptions::ExcludeEmpty), (V{"a", "b", "c"}));
  // Each character of the second argument is a separator of its own. The limit of 2 cuts the
  // result short: "c" is dropped, not joined to "b".
  EXPECT_EQ(Split("a;b,c", ",;", 2), (V{"a", "b"}));
  EXPECT_EQ(Split("", ",", SIZE_MAX), V{});
  EXPECT_EQ(Split(",a", ",", SIZE_MAX), (V{"", "a"}));
}

}  // namespace
}  // namespace quillon::http
